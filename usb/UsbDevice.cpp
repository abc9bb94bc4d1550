#include "UsbDevice.h"

#include "DeviceDescriptor.h"
#include "LastError.h"

HRESULT OpenUsbDevice(UsbDeviceData* device)
{
    device->isOpen = FALSE;
    const HRESULT found = FindDevicePath(device->devicePath);
    if (FAILED(found)) {
        return found;
    }
    // Overlapped, because every transfer passes an OVERLAPPED record.
    device->deviceFile = CreateFileA(device->devicePath, GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (device->deviceFile == INVALID_HANDLE_VALUE) {
        return HResultFromLastError();
    }
    if (!WinUsb_Initialize(device->deviceFile, &device->winUsbInterface)) {
        // Taken before the close, which may change the last error.
        const HRESULT initializeError = HResultFromLastError();
        CloseHandle(device->deviceFile);
        return initializeError;
    }
    device->isOpen = TRUE;
    return S_OK;
}

void CloseUsbDevice(UsbDeviceData* device)
{
    if (!device->isOpen) {
        return;
    }
    // The WinUSB handle goes before the file it was made from.
    WinUsb_Free(device->winUsbInterface);
    CloseHandle(device->deviceFile);
    device->isOpen = FALSE;
}

int QueryDeviceModel()
{
    UsbDeviceData device;
    if (FAILED(OpenUsbDevice(&device))) {
        return -1;
    }
    DeviceDescriptorBytes descriptor = {};
    const bool whole = ReadDeviceDescriptor(device.winUsbInterface, descriptor);
    // Closed before anything is looked at, so no path leaves it open.
    CloseUsbDevice(&device);
    if (!whole) {
        return -1;
    }
    return descriptor[kIdProductOffset] | (descriptor[kIdProductOffset + 1] << 8);
}
