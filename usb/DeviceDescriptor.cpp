/*
 * Reads the standard 18-byte USB device descriptor through WinUSB, and reports success only when
 * the whole descriptor arrives.
 */
#include "DeviceDescriptor.h"

#include <usb100.h>

bool ReadDeviceDescriptor(WINUSB_INTERFACE_HANDLE winUsbInterface, DeviceDescriptorBytes& descriptor)
{
    ULONG transferred = 0;
    const BOOL succeeded = WinUsb_GetDescriptor(winUsbInterface, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0,
                                                descriptor, kDeviceDescriptorLength, &transferred);
    return succeeded && transferred == kDeviceDescriptorLength;
}
