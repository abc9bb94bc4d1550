#include "UsbDevice.h"

#include "LastError.h"

#include <setupapi.h>

#include <algorithm>

#include <strsafe.h>

const GUID GUID_DEVINTERFACE_SCANTOOL = {
    0xF70242C7, 0xFB25, 0x443B, {0x9E, 0x7E, 0xA4, 0x26, 0x0F, 0x37, 0x39, 0x82}};

namespace {

// Owns a device-information set from SetupDiGetClassDevsA.
class DeviceInfoSet {
public:
    explicit DeviceInfoSet(HDEVINFO set) : set_(set) {}
    ~DeviceInfoSet() { SetupDiDestroyDeviceInfoList(set_); }
    DeviceInfoSet(const DeviceInfoSet&) = delete;
    DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;
    HDEVINFO get() const { return set_; }

private:
    HDEVINFO set_;
};

// Owns a LocalAlloc block; a null block is simply not freed.
class LocalMemory {
public:
    explicit LocalMemory(SIZE_T size) : memory_(LocalAlloc(LMEM_FIXED, size)) {}
    ~LocalMemory() { if (memory_) LocalFree(memory_); }
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
    void* get() const { return memory_; }

private:
    HLOCAL memory_;
};

} // namespace

HRESULT FindDevicePath(char* devicePath)
{
    const HDEVINFO rawSet = SetupDiGetClassDevsA(&GUID_DEVINTERFACE_SCANTOOL, nullptr, nullptr,
                                                 DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (rawSet == INVALID_HANDLE_VALUE) {
        return HResultFromLastError();
    }
    // Declared before the detail buffer, so the buffer is freed first.
    DeviceInfoSet set(rawSet);

    // Only the first interface is the tool; any further one is never looked at.
    SP_DEVICE_INTERFACE_DATA interfaceData = {};
    interfaceData.cbSize = sizeof(interfaceData);
    if (!SetupDiEnumDeviceInterfaces(set.get(), nullptr, &GUID_DEVINTERFACE_SCANTOOL, 0,
                                     &interfaceData)) {
        return HResultFromLastError();
    }

    // The detail is asked for twice: first only for its size, a call meant to
    // fail with ERROR_INSUFFICIENT_BUFFER, then into a buffer of that size.
    DWORD requiredSize = 0;
    if (!SetupDiGetDeviceInterfaceDetailA(set.get(), &interfaceData, nullptr, 0, &requiredSize,
                                          nullptr) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return HResultFromLastError();
    }
    // Never smaller than the header written below, whatever size was reported.
    LocalMemory detailMemory(std::max<SIZE_T>(requiredSize, sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)));
    if (!detailMemory.get()) {
        return E_OUTOFMEMORY;
    }
    auto* detail = static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(detailMemory.get());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    if (!SetupDiGetDeviceInterfaceDetailA(set.get(), &interfaceData, detail, requiredSize, nullptr,
                                          nullptr)) {
        return HResultFromLastError();
    }

    // A path of 260 or more characters is cut to 259 and reported as
    // 0x8007007A, which stops the open.
    return StringCchCopyA(devicePath, kDevicePathLength, detail->DevicePath);
}
