// Firmware images for the benchmark, written a piece at a time so that the
// benchmark itself never holds a whole image in memory.
#pragma once

#include "JobFolder.h"

#include <cstddef>
#include <string>

// Writes `size` bytes of a repeating pattern to a file below the folder;
// false when the file cannot be written whole.
bool WriteImage(const JobFolder& folder, const std::string& relative, size_t size);
