// The Windows error numbers the emulated platform reports, spelled out so
// that the emulator's logic needs no Windows header.
#pragma once

#include <cstdint>

namespace emulator {

constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kErrorSemTimeout = 121;  // what WinUSB reports when a pipe timeout runs out
constexpr uint32_t kErrorNoMoreItems = 259;
constexpr uint32_t kErrorOperationAborted = 995;
constexpr uint32_t kErrorIoPending = 997;
constexpr uint32_t kErrorIoIncomplete = 996;
constexpr uint32_t kErrorDeviceNotConnected = 1167;
constexpr uint32_t kErrorInvalidUserBuffer = 1784;

} // namespace emulator
