// The tool's external flash: up to 32 MiB, held sparsely. Bytes never
// written read as 0xFF, as erased flash does.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace emulator {

class Flash {
public:
    explicit Flash(uint32_t size);
    // Addresses wrap at the size, as a chip that ignores the high address
    // lines does.
    std::vector<uint8_t> Read(uint32_t address, uint32_t length) const;
    void Write(uint32_t address, const std::vector<uint8_t>& bytes);

private:
    uint32_t size_;
    std::map<uint32_t, std::vector<uint8_t>> pages_;
};

} // namespace emulator
