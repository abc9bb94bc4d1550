// Finding, opening and closing the scan tool, and reading its model code.
// Nothing is kept between calls: every open searches the devices again.
#pragma once

#include <windows.h>
#include <winusb.h>

#include <cstddef>

// The tool is recognised by this device-interface class alone.
extern const GUID GUID_DEVINTERFACE_SCANTOOL;

constexpr size_t kDevicePathLength = 260;

// The handle record of one open; isOpen is TRUE exactly while both handles
// are open and owned by the record.
struct UsbDeviceData {
    BOOL isOpen;
    WINUSB_INTERFACE_HANDLE winUsbInterface;
    HANDLE deviceFile;
    char devicePath[kDevicePathLength];
};

// Fills devicePath (kDevicePathLength chars) with the path of the first
// present tool interface. On failure the buffer is left as it was, except
// for a path too long to fit, whose first 259 characters are left there.
HRESULT FindDevicePath(char* devicePath);

// Opens the first tool for WinUSB transfers. On failure isOpen is FALSE and
// no handle is left open.
HRESULT OpenUsbDevice(UsbDeviceData* device);

// Releases both handles of an open record; does nothing on a closed one.
void CloseUsbDevice(UsbDeviceData* device);

// The tool's idProduct (0 to 65535), or -1 when the tool cannot be opened
// or its device descriptor does not come back whole.
int QueryDeviceModel();
