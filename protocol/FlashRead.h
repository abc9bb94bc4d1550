// Reading the tool's flash: its size, and one 4096-byte page at a time.
#pragma once

#include "Frames.h"

#include <cstdint>

// Timeouts of the flash reads, in milliseconds.
constexpr uint32_t kFlashCommandTimeoutMs = 1000;   // taking a command and replying to it
constexpr uint32_t kJobPageTimeoutMs = 10000;       // a page's data frame in the jobs
constexpr uint32_t kProbePageTimeoutMs = 2000;      // the probe's one data frame

// The flash size the tool reports. A tool that does not answer the query
// is probed at 32, 16, 8 and 4 MiB: the first whose last page it
// acknowledges wins. 0 when no size was learned.
uint32_t ProbeFlashSize();

// Reads the page at `address` into `frame` (the page is bytes 4-4099).
// False when the command is not taken or not acknowledged with 0x86; then
// `frame` is untouched. A data frame that comes short or not at all still
// gives true, and the bytes it did not reach keep what they held, so
// allocate the buffer cleared (a value-initialised DataFrame is).
bool ReadFlashPage(uint32_t address, DataFrame& frame, uint32_t dataTimeoutMs);
