/*
 * Maps the endpoints of alternate setting 0 into a four-entry table indexed by pipe selector. Each
 * bulk or interrupt endpoint is placed by its transfer type and direction bit. The table is reset
 * to kNoPipe first, so success means every selector received an endpoint.
 */
#include "PipeSet.h"

#include <algorithm>

namespace {

PipeSelector SelectorFor(const WINUSB_PIPE_INFORMATION& pipe, PipeSelector inKind, PipeSelector outKind)
{
    return USB_ENDPOINT_DIRECTION_IN(pipe.PipeId) ? inKind : outKind;
}

} // namespace

bool FindFourPipes(WINUSB_INTERFACE_HANDLE winUsbInterface, PipeSet& pipes)
{
    USB_INTERFACE_DESCRIPTOR interfaceDescriptor = {};
    if (!WinUsb_QueryInterfaceSettings(winUsbInterface, 0, &interfaceDescriptor)) {
        return false;
    }
    if (interfaceDescriptor.bNumEndpoints != kPipeCount) {
        return false;
    }
    pipes.fill(kNoPipe);
    for (UCHAR index = 0; index < interfaceDescriptor.bNumEndpoints; ++index) {
        WINUSB_PIPE_INFORMATION pipe = {};
        if (!WinUsb_QueryPipe(winUsbInterface, 0, index, &pipe)) {
            continue;
        }
        // A later pipe of a kind replaces an earlier one; control and
        // isochronous pipes are passed over.
        if (pipe.PipeType == UsbdPipeTypeBulk) {
            pipes[SelectorFor(pipe, PIPE_BULK_IN, PIPE_BULK_OUT)] = pipe.PipeId;
        } else if (pipe.PipeType == UsbdPipeTypeInterrupt) {
            pipes[SelectorFor(pipe, PIPE_INTERRUPT_IN, PIPE_INTERRUPT_OUT)] = pipe.PipeId;
        }
    }
    // With exactly four endpoints, a duplicate kind or a failed pipe query leaves some entry at
    // kNoPipe, and the check fails here.
    return std::none_of(pipes.begin(), pipes.end(), [](UCHAR pipeId) { return pipeId == kNoPipe; });
}
