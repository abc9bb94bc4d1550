/*
 * Builds and checks the tool's wire frames. A command frame holds a one-byte sum of bytes 0-14 in
 * byte 15, and a data frame holds a four-byte sum of bytes 0-4099 in its last four bytes, most
 * significant byte first. Sum8 and Sum32 compute those sums for both the make and the check
 * functions, so a frame made here passes its matching check. The endian helpers read multi-byte
 * fields out of frames.
 */
#include "WireFormat.h"

#include <algorithm>

namespace emulator {

namespace {
// Command frames begin with the first two of these bytes, data frames with all four.
constexpr uint8_t kMagic[] = {0x55, 0xAA, 0x55, 0xAA};
}

uint8_t Sum8(const uint8_t* bytes, size_t count)
{
    // The cast wraps modulo 256, so 0xFF + 0x02 gives 0x01; an empty range gives 0.
    uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum = static_cast<uint8_t>(sum + bytes[i]);
    }
    return sum;
}

uint32_t Sum32(const uint8_t* bytes, size_t count)
{
    // For a data frame the total cannot overflow: 4100 bytes of at most 255 each sum to at most
    // 1,045,500.
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += bytes[i];
    }
    return sum;
}

bool IsGoodCommandFrame(const std::vector<uint8_t>& bytes)
{
    // Only the first two magic bytes are compared; the code and parameter bytes are covered by the
    // sum alone.
    return bytes.size() == kCommandFrameSize && std::equal(kMagic, kMagic + 2, bytes.begin()) &&
           bytes[kCommandSumOffset] == Sum8(bytes.data(), kCommandSumOffset);
}

bool IsGoodDataFrame(const std::vector<uint8_t>& bytes)
{
    // Size and magic are checked first, so the reads at offsets 4100-4103 stay inside the vector.
    if (bytes.size() != kDataFrameSize || !std::equal(kMagic, kMagic + 4, bytes.begin())) {
        return false;
    }
    // Reassembles the stored sum most significant byte first, the order MakeDataFrame writes it
    // in.
    const uint32_t stored = (uint32_t{bytes[kDataSumOffset]} << 24) | (uint32_t{bytes[kDataSumOffset + 1]} << 16) |
                            (uint32_t{bytes[kDataSumOffset + 2]} << 8) | bytes[kDataSumOffset + 3];
    return stored == Sum32(bytes.data(), kDataSumOffset);
}

Frame MakeFrame(uint8_t code, const std::vector<uint8_t>& parameters)
{
    // The aggregate initialisation zeroes bytes 3-15, so short parameters leave the rest of the
    // frame zero.
    Frame frame = {kMagic[0], kMagic[1], code};
    // At most 12 parameter bytes (offsets 3-14) are copied; extra ones are dropped and never reach
    // the sum byte.
    std::copy_n(parameters.begin(), std::min(parameters.size(), kCommandSumOffset - kCommandParameterOffset),
                frame.begin() + kCommandParameterOffset);
    frame[kCommandSumOffset] = Sum8(frame.data(), kCommandSumOffset);
    return frame;
}

std::vector<uint8_t> MakeDataFrame(const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> frame(kDataFrameSize, 0);
    std::copy(kMagic, kMagic + 4, frame.begin());
    // Payload beyond 4096 bytes is dropped; a shorter one leaves zeros up to offset 4100.
    std::copy_n(payload.begin(), std::min(payload.size(), kPageSize), frame.begin() + kDataPayloadOffset);
    const uint32_t sum = Sum32(frame.data(), kDataSumOffset);
    for (int i = 0; i < 4; ++i) {
        // i = 0 stores bits 24-31 at offset 4100 and i = 3 stores bits 0-7 at 4103.
        frame[kDataSumOffset + i] = static_cast<uint8_t>(sum >> (24 - 8 * i));
    }
    return frame;
}

uint16_t BigEndian16(const uint8_t* bytes)
{
    // For bytes 12 34 this gives 0x1234.
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

uint16_t LittleEndian16(const uint8_t* bytes)
{
    // For bytes 12 34 this gives 0x3412.
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t LittleEndian32(const uint8_t* bytes)
{
    // Byte 3 is widened before its 24-bit shift, so a high bit lands in bit 31 without a signed
    // int shift.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
}

} // namespace emulator
