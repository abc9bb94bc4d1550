// Moving one buffer over one of the tool's four pipes, with a timeout.
#pragma once

#include <windows.h>

#include <cstdint>

// A plain byte, so that a caller can also pass a value that names no pipe.
using PipeSelector = uint8_t;

constexpr PipeSelector PIPE_INTERRUPT_IN = 0;
constexpr PipeSelector PIPE_INTERRUPT_OUT = 1;
constexpr PipeSelector PIPE_BULK_IN = 2;
constexpr PipeSelector PIPE_BULK_OUT = 3;

// Each returns the byte count WinUSB reports, which may be short of length,
// and 0 on every failure. Reads accept the IN selectors, writes the OUT ones.
ULONG UsbReadPipe(PipeSelector selector, void* buffer, ULONG length, ULONG timeoutMs);
ULONG UsbWritePipe(PipeSelector selector, const void* buffer, ULONG length, ULONG timeoutMs);
