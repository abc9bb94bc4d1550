// SetupAPI's device-interface enumeration, as far as the program uses it.
// Exported under other names and forwarded to by the stand-in setupapi.dll.
#define _SETUPAPI_
#include "Emulator.h"
#include "Win32Result.h"

#include <windows.h>
#include <setupapi.h>

#include <cstddef>
#include <cstring>

namespace {

// The interface class the emulated tools expose.
const GUID kToolInterfaceClass = {0xF70242C7, 0xFB25, 0x443B, {0x9E, 0x7E, 0xA4, 0x26, 0x0F, 0x37, 0x39, 0x82}};

bool IsToolClass(const GUID* guid)
{
    // A null GUID never matches, so the bus sees it as a foreign class.
    return guid && IsEqualGUID(*guid, kToolInterfaceClass);
}

} // namespace

HDEVINFO WINAPI SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND hwndParent, DWORD Flags)
{
    const emulator::BusResult result = WithEmulator([&](EmulatorState& state) {
        // Only whether an enumerator or parent window was given reaches the bus, not their values.
        return state.bus.GetClassDevs(IsToolClass(ClassGuid), Flags, Enumerator || hwndParent);
    });
    // Success hands out the bus's set number as the handle; failure returns INVALID_HANDLE_VALUE
    // with the bus's error as last error.
    return Win32Result(result) ? HandleFromNumber(result.handle) : INVALID_HANDLE_VALUE;
}

WINBOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                           const GUID* InterfaceClassGuid, DWORD MemberIndex,
                                           PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData)
{
    // A wrong cbSize fails here, before the lock, so the bus never sees the call.
    if (!DeviceInterfaceData || DeviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    const emulator::BusResult result = WithEmulator([&](EmulatorState& state) {
        return state.bus.EnumInterfaces(HandleNumber(DeviceInfoSet), IsToolClass(InterfaceClassGuid), MemberIndex,
                                        DeviceInfoData != nullptr);
    });
    if (result.ok) {
        // Filled only on success; on failure the caller's record stays as it was.
        DeviceInterfaceData->InterfaceClassGuid = kToolInterfaceClass;
        DeviceInterfaceData->Flags = SPINT_ACTIVE;
        // Which tool this is, for the detail call.
        DeviceInterfaceData->Reserved = static_cast<ULONG_PTR>(result.tool) + 1;
    }
    return Win32Result(result);
}

WINBOOL WINAPI SetupDiGetDeviceInterfaceDetailA(HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
                                                PSP_DEVICE_INTERFACE_DETAIL_DATA_A DeviceInterfaceDetailData,
                                                DWORD DeviceInterfaceDetailDataSize, PDWORD RequiredSize,
                                                PSP_DEVINFO_DATA)
{
    // Undoes the +1, and a missing record also gives -1; the bus judges either.
    const int tool = DeviceInterfaceData ? static_cast<int>(DeviceInterfaceData->Reserved) - 1 : -1;
    std::string path;
    const emulator::BusResult result = WithEmulator([&](EmulatorState& state) {
        // A null detail buffer makes this a size query; the expected cbSize and the path offset
        // come from this build's structure layout, so the bus can check the caller's cbSize and
        // sizes against it.
        const emulator::BusResult detail = state.bus.InterfaceDetail(
            HandleNumber(DeviceInfoSet), tool, DeviceInterfaceDetailData == nullptr, DeviceInterfaceDetailDataSize,
            DeviceInterfaceDetailData ? DeviceInterfaceDetailData->cbSize : 0,
            sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A), offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath));
        if (detail.ok) {
            // The path is fetched under the same lock as the check, so it belongs to the tool just
            // judged.
            path = state.bus.DevicePath(tool);
        }
        return detail;
    });
    // Written even on failure; this is how a size query learns how much to allocate.
    if (RequiredSize) {
        *RequiredSize = result.value;
    }
    if (result.ok && DeviceInterfaceDetailData) {
        // Copies path.size() + 1 bytes so the terminating zero comes along.
        std::memcpy(DeviceInterfaceDetailData->DevicePath, path.c_str(), path.size() + 1);
    }
    return Win32Result(result);
}

WINBOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet)
{
    // The set number is released by the bus, which also judges an unknown one.
    return Win32Result(WithEmulator(
        [&](EmulatorState& state) { return state.bus.DestroyInfoSet(HandleNumber(DeviceInfoSet)); }));
}
