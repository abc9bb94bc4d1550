// The WinUSB calls the program makes, over the emulated tools. Exported
// under other names and forwarded to by the stand-in winusb.dll.
#include "Emulator.h"
#include "Win32Result.h"

#include <windows.h>
#include <winternl.h>
#include <winusb.h>

#include <algorithm>
#include <cstring>

namespace {

// The information class passed to NtQueryInformationFile to read a handle's mode bits.
constexpr FILE_INFORMATION_CLASS kFileModeInformation = static_cast<FILE_INFORMATION_CLASS>(16);
// Mode bits of a handle opened for synchronous I/O.
constexpr ULONG kSynchronousModes = 0x10 | 0x20;

ULONG GrantedAccess(HANDLE file)
{
    PUBLIC_OBJECT_BASIC_INFORMATION information = {};
    ULONG length = 0;
    // A failed query yields 0, which reads as no access granted.
    return NtQueryObject(file, ObjectBasicInformation, &information, sizeof(information), &length) == 0
               ? information.GrantedAccess
               : 0;
}

bool IsOverlapped(HANDLE file)
{
    IO_STATUS_BLOCK status = {};
    ULONG mode = 0;
    // Overlapped means neither synchronous mode bit is set; a failed query counts as not
    // overlapped.
    return NtQueryInformationFile(file, &status, &mode, sizeof(mode), kFileModeInformation) == 0 &&
           (mode & kSynchronousModes) == 0;
}

// How the program holds a tool's file. Only the trace shows it, and each
// part takes calls of its own to find out.
struct FileUse {
    ULONG access = 0;
    bool overlapped = false;
    bool shared = false;  // the file opens once more for reading and writing
};

FileUse UseOf(HANDLE file, const DeviceFiles& files, int tool)
{
    // Each part costs system calls of its own, so this runs only while tracing.
    return FileUse{GrantedAccess(file), IsOverlapped(file), files.SharedForReadAndWrite(tool)};
}

// Completes the caller's side of a transfer: its buffer and count. The
// outcome of a pending transfer is kept by the bus until the wait.
BOOL FinishTransfer(const emulator::BusResult& result, PUCHAR buffer, PULONG transferred)
{
    // A null buffer, as on a write, or an empty result copies nothing.
    if (buffer && !result.bytes.empty()) {
        std::memcpy(buffer, result.bytes.data(), result.bytes.size());
    }
    if (transferred) {
        *transferred = result.ok ? result.value : 0;
    }
    return Win32Result(result);
}

} // namespace

WINBOOL WINAPI WinUsb_Initialize(HANDLE DeviceHandle, PWINUSB_INTERFACE_HANDLE InterfaceHandle)
{
    const emulator::BusResult result = WithEmulator([&](EmulatorState& state) {
        // -1 when the handle is not on any tool's file; the bus decides what that means.
        const int tool = state.files.ToolOfHandle(DeviceHandle);
        // Read once, so both the file probes and the note are skipped when tracing is off.
        const bool tracing = state.bus.Tracing();
        // Without tracing the bus gets zero access, not overlapped and not shared.
        const FileUse use = tracing ? UseOf(DeviceHandle, state.files, tool) : FileUse{};
        emulator::BusResult initialized = state.bus.Initialize(tool, use.access, use.overlapped, use.shared);
        if (initialized.ok && tracing) {
            // Noted only on success, so a later Free can tell whether this file was still open.
            state.files.NoteInterface(initialized.handle, DeviceHandle, tool);
        }
        return initialized;
    });
    if (result.ok) {
        *InterfaceHandle = HandleFromNumber(result.handle);
    }
    return Win32Result(result);
}

WINBOOL WINAPI WinUsb_Free(WINUSB_INTERFACE_HANDLE InterfaceHandle)
{
    return Win32Result(WithEmulator([&](EmulatorState& state) {
        const uint32_t handle = HandleNumber(InterfaceHandle);
        // ReleaseInterface runs before Free and forgets any note whatever the bus then decides; a
        // handle with no note gives false.
        return state.bus.Free(handle, state.files.ReleaseInterface(handle));
    }));
}

WINBOOL WINAPI WinUsb_GetDescriptor(WINUSB_INTERFACE_HANDLE InterfaceHandle, UCHAR DescriptorType, UCHAR Index,
                                    USHORT LanguageID, PUCHAR Buffer, ULONG BufferLength, PULONG LengthTransferred)
{
    const emulator::BusResult result = WithEmulator([&](EmulatorState& state) {
        // Only BufferLength goes to the bus, which decides what bytes come back.
        return state.bus.GetDescriptor(HandleNumber(InterfaceHandle), DescriptorType, Index, LanguageID, BufferLength);
    });
    // Whatever bytes the bus returned are copied, on failure too, and their count is reported.
    std::copy(result.bytes.begin(), result.bytes.end(), Buffer);
    if (LengthTransferred) {
        *LengthTransferred = static_cast<ULONG>(result.bytes.size());
    }
    return Win32Result(result);
}

WINBOOL WINAPI WinUsb_QueryInterfaceSettings(WINUSB_INTERFACE_HANDLE InterfaceHandle, UCHAR AlternateInterfaceNumber,
                                             PUSB_INTERFACE_DESCRIPTOR UsbAltInterfaceDescriptor)
{
    const emulator::BusResult result = WithEmulator([&](EmulatorState& state) {
        return state.bus.QueryInterface(HandleNumber(InterfaceHandle), AlternateInterfaceNumber);
    });
    if (result.ok) {
        *UsbAltInterfaceDescriptor = {};
        UsbAltInterfaceDescriptor->bLength = sizeof(USB_INTERFACE_DESCRIPTOR);
        UsbAltInterfaceDescriptor->bDescriptorType = USB_INTERFACE_DESCRIPTOR_TYPE;
        UsbAltInterfaceDescriptor->bAlternateSetting = AlternateInterfaceNumber;
        // The bus's value is the endpoint count of that alternate setting.
        UsbAltInterfaceDescriptor->bNumEndpoints = static_cast<UCHAR>(result.value);
        UsbAltInterfaceDescriptor->bInterfaceClass = 0xFF;  // vendor specific
    }
    return Win32Result(result);
}

WINBOOL WINAPI WinUsb_QueryPipe(WINUSB_INTERFACE_HANDLE InterfaceHandle, UCHAR AlternateInterfaceNumber,
                                UCHAR PipeIndex, PWINUSB_PIPE_INFORMATION PipeInformation)
{
    const emulator::BusResult result = WithEmulator([&](EmulatorState& state) {
        return state.bus.QueryPipe(HandleNumber(InterfaceHandle), AlternateInterfaceNumber, PipeIndex);
    });
    if (result.ok) {
        const bool bulk = result.endpoint.type == emulator::kBulkEndpoint;
        PipeInformation->PipeType = static_cast<USBD_PIPE_TYPE>(result.endpoint.type);
        PipeInformation->PipeId = result.endpoint.address;
        // Bulk pipes report 512-byte packets and other pipes 64; only interrupt pipes get an
        // interval of 1.
        PipeInformation->MaximumPacketSize = bulk ? 512 : 64;
        PipeInformation->Interval = result.endpoint.type == emulator::kInterruptEndpoint ? 1 : 0;
    }
    return Win32Result(result);
}

WINBOOL WINAPI WinUsb_SetPipePolicy(WINUSB_INTERFACE_HANDLE InterfaceHandle, UCHAR PipeID, ULONG PolicyType,
                                    ULONG ValueLength, PVOID Value)
{
    ULONG value = 0;
    // A null pointer or a value of another size leaves value 0; the length still reaches the bus
    // so it can judge it.
    if (Value && ValueLength == sizeof(value)) {
        std::memcpy(&value, Value, sizeof(value));
    }
    return Win32Result(WithEmulator([&](EmulatorState& state) {
        return state.bus.SetPipePolicy(HandleNumber(InterfaceHandle), PipeID, PolicyType, ValueLength, value);
    }));
}

WINBOOL WINAPI WinUsb_ReadPipe(WINUSB_INTERFACE_HANDLE InterfaceHandle, UCHAR PipeID, PUCHAR Buffer,
                               ULONG BufferLength, PULONG LengthTransferred, LPOVERLAPPED Overlapped)
{
    const emulator::BusResult result = WithEmulator([&](EmulatorState& state) {
        // The OVERLAPPED address goes over as a number; the bus keys pending transfers by it until
        // the wait.
        return state.bus.Read(HandleNumber(InterfaceHandle), PipeID, BufferLength,
                              reinterpret_cast<uintptr_t>(Overlapped));
    });
    return FinishTransfer(result, Buffer, LengthTransferred);
}

WINBOOL WINAPI WinUsb_WritePipe(WINUSB_INTERFACE_HANDLE InterfaceHandle, UCHAR PipeID, PUCHAR Buffer,
                                ULONG BufferLength, PULONG LengthTransferred, LPOVERLAPPED Overlapped)
{
    // The bytes are copied before the lock is taken, so the bus keeps its own copy apart from the
    // caller's buffer.
    const std::vector<uint8_t> bytes(Buffer, Buffer + BufferLength);
    const emulator::BusResult result = WithEmulator([&](EmulatorState& state) {
        return state.bus.Write(HandleNumber(InterfaceHandle), PipeID, bytes, reinterpret_cast<uintptr_t>(Overlapped));
    });
    // A write has no buffer to fill, only the count.
    return FinishTransfer(result, nullptr, LengthTransferred);
}

WINBOOL WINAPI WinUsb_GetOverlappedResult(WINUSB_INTERFACE_HANDLE InterfaceHandle, LPOVERLAPPED lpOverlapped,
                                          LPDWORD lpNumberOfBytesTransferred, WINBOOL bWait)
{
    const emulator::BusResult result = WithEmulator([&](EmulatorState& state) {
        // The same handle and OVERLAPPED address as the transfer find its kept outcome; bWait says
        // whether to wait for one still pending.
        return state.bus.Wait(HandleNumber(InterfaceHandle), reinterpret_cast<uintptr_t>(lpOverlapped), bWait != FALSE);
    });
    if (lpNumberOfBytesTransferred) {
        *lpNumberOfBytesTransferred = result.value;
    }
    return Win32Result(result);
}
