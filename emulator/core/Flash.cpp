/*
 * Keeps the flash as pages that exist only once a byte in them is written, and fills each new page
 * with the erased value. Read and Write map each address, modulo the size, to a page and an offset
 * within it.
 */
#include "Flash.h"

#include "WireFormat.h"

namespace emulator {

namespace {
constexpr uint8_t kErased = 0xFF;
}

Flash::Flash(uint32_t size) : size_(size) {}

std::vector<uint8_t> Flash::Read(uint32_t address, uint32_t length) const
{
    // Bytes start erased, so unwritten pages and a zero-size flash both read as 0xFF.
    std::vector<uint8_t> bytes(length, kErased);
    if (size_ == 0) {
        return bytes;
    }
    for (uint32_t i = 0; i < length; ++i) {
        // The sum is taken in 64 bits so that address plus offset cannot wrap before the modulo.
        // For example, with size 0x100000, address 0xFFFFF plus 1 maps to 0.
        const uint32_t at = static_cast<uint32_t>((uint64_t{address} + i) % size_);
        const auto page = pages_.find(at / kPageSize);
        if (page != pages_.end()) {
            bytes[i] = page->second[at % kPageSize];
        }
    }
    return bytes;
}

void Flash::Write(uint32_t address, const std::vector<uint8_t>& bytes)
{
    if (size_ == 0) {
        return;
    }
    for (uint32_t i = 0; i < bytes.size(); ++i) {
        const uint32_t at = static_cast<uint32_t>((uint64_t{address} + i) % size_);
        std::vector<uint8_t>& page = pages_[at / kPageSize];
        // The resize fills only a page seen for the first time; an existing page keeps its bytes.
        page.resize(kPageSize, kErased);
        page[at % kPageSize] = bytes[i];
    }
}

} // namespace emulator
