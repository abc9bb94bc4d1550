// The standard USB device descriptor, read before every use of the tool.
#pragma once

#include <windows.h>
#include <winusb.h>

#include <cstdint>

constexpr ULONG kDeviceDescriptorLength = 18;
// idProduct, little-endian, is the tool's model code.
constexpr size_t kIdProductOffset = 10;

using DeviceDescriptorBytes = uint8_t[kDeviceDescriptorLength];

// True when the descriptor request succeeds and delivers all 18 bytes.
bool ReadDeviceDescriptor(WINUSB_INTERFACE_HANDLE winUsbInterface, DeviceDescriptorBytes& descriptor);
