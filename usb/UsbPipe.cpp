#include "UsbPipe.h"

#include "DeviceDescriptor.h"
#include "PipeSet.h"
#include "UsbDevice.h"

namespace {

enum class Direction { In, Out };

bool Accepts(Direction direction, PipeSelector selector)
{
    if (direction == Direction::In) {
        return selector == PIPE_INTERRUPT_IN || selector == PIPE_BULK_IN;
    }
    return selector == PIPE_INTERRUPT_OUT || selector == PIPE_BULK_OUT;
}

// One transfer on a device that is already open; the caller closes it.
ULONG TransferOnOpenDevice(const UsbDeviceData& device, Direction direction, PipeSelector selector,
                           UCHAR* buffer, ULONG length, ULONG timeoutMs)
{
    const WINUSB_INTERFACE_HANDLE usb = device.winUsbInterface;
    DeviceDescriptorBytes descriptor = {};
    if (!ReadDeviceDescriptor(usb, descriptor)) {
        return 0;
    }
    PipeSet pipes;
    if (!FindFourPipes(usb, pipes) || !Accepts(direction, selector)) {
        return 0;
    }
    const UCHAR pipeId = pipes[selector];
    // The timeout is what ends a transfer the tool never completes. The
    // transfer goes ahead even if the policy is refused.
    WinUsb_SetPipePolicy(usb, pipeId, PIPE_TRANSFER_TIMEOUT, sizeof(timeoutMs), &timeoutMs);

    OVERLAPPED overlapped = {};
    ULONG transferred = 0;
    const BOOL done = direction == Direction::In
        ? WinUsb_ReadPipe(usb, pipeId, buffer, length, &transferred, &overlapped)
        : WinUsb_WritePipe(usb, pipeId, buffer, length, &transferred, &overlapped);
    if (!done && !WinUsb_GetOverlappedResult(usb, &overlapped, &transferred, TRUE)) {
        return 0;
    }
    return transferred;
}

ULONG Transfer(Direction direction, PipeSelector selector, UCHAR* buffer, ULONG length, ULONG timeoutMs)
{
    UsbDeviceData device;
    if (FAILED(OpenUsbDevice(&device))) {
        return 0;
    }
    const ULONG moved = TransferOnOpenDevice(device, direction, selector, buffer, length, timeoutMs);
    CloseUsbDevice(&device);
    return moved;
}

} // namespace

ULONG UsbReadPipe(PipeSelector selector, void* buffer, ULONG length, ULONG timeoutMs)
{
    return Transfer(Direction::In, selector, static_cast<UCHAR*>(buffer), length, timeoutMs);
}

ULONG UsbWritePipe(PipeSelector selector, const void* buffer, ULONG length, ULONG timeoutMs)
{
    // WinUsb_WritePipe takes a non-const pointer but only reads from it.
    return Transfer(Direction::Out, selector, static_cast<UCHAR*>(const_cast<void*>(buffer)), length,
                    timeoutMs);
}
