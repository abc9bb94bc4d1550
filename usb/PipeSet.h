// The tool's four pipes as WinUSB reports them for alternate setting 0.
#pragma once

#include "UsbPipe.h"

#include <windows.h>
#include <winusb.h>

#include <array>

constexpr size_t kPipeCount = 4;
// An entry that no pipe of its kind has filled.
constexpr UCHAR kNoPipe = 0xFF;

// Pipe identifiers (endpoint addresses, bit 7 set for IN), indexed by
// PipeSelector.
using PipeSet = std::array<UCHAR, kPipeCount>;

// True when the interface has exactly four endpoints and they are one
// interrupt IN, one interrupt OUT, one bulk IN and one bulk OUT, in any order.
bool FindFourPipes(WINUSB_INTERFACE_HANDLE winUsbInterface, PipeSet& pipes);
