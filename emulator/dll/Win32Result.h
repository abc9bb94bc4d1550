// Turning the bus's results into what Windows calls return.
#pragma once

#include "UsbBus.h"

#include <windows.h>

#include <cstdint>

// The last error is set last, once the emulator's lock is released.
inline BOOL Win32Result(const emulator::BusResult& result)
{
    if (!result.ok) {
        SetLastError(result.error);
    }
    return result.ok ? TRUE : FALSE;
}

// Handles given to the program are the bus's handle numbers.
inline uint32_t HandleNumber(const void* handle)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}

inline void* HandleFromNumber(uint32_t number)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(number));
}
