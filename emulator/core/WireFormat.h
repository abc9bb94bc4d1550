// The tool's frames as it sees them on the wire: 16-byte command, reply and
// acknowledgement frames, and 4104-byte data frames.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace emulator {

constexpr size_t kCommandFrameSize = 16;
constexpr size_t kCommandCodeOffset = 2;
constexpr size_t kCommandParameterOffset = 3;
constexpr size_t kCommandSumOffset = 15;

constexpr size_t kPageSize = 4096;
constexpr size_t kDataFrameSize = 4104;
constexpr size_t kDataPayloadOffset = 4;
constexpr size_t kDataSumOffset = 4100;

constexpr uint8_t kCommandPageHeader = 0x01;
constexpr uint8_t kCommandFinish = 0x02;
constexpr uint8_t kCommandMainImage = 0x03;
constexpr uint8_t kCommandLibraryImage = 0x04;
constexpr uint8_t kCommandReadPage = 0x06;
constexpr uint8_t kCommandFlashSize = 0x0B;
// A reply carries its command's code plus this.
constexpr uint8_t kReplyFlag = 0x80;

using Frame = std::array<uint8_t, kCommandFrameSize>;

uint8_t Sum8(const uint8_t* bytes, size_t count);
uint32_t Sum32(const uint8_t* bytes, size_t count);

// True for 16 bytes starting 55 AA whose byte 15 is the sum of bytes 0-14.
bool IsGoodCommandFrame(const std::vector<uint8_t>& bytes);
// True for 4104 bytes starting 55 AA 55 AA whose last four bytes hold the
// sum of bytes 0-4099, most significant byte first.
bool IsGoodDataFrame(const std::vector<uint8_t>& bytes);

// A 16-byte frame 55 AA code, the given bytes from offset 3, and its sum.
Frame MakeFrame(uint8_t code, const std::vector<uint8_t>& parameters);
// A data frame carrying payload (at most 4096 bytes, the rest zero).
std::vector<uint8_t> MakeDataFrame(const std::vector<uint8_t>& payload);

uint16_t BigEndian16(const uint8_t* bytes);
uint16_t LittleEndian16(const uint8_t* bytes);
uint32_t LittleEndian32(const uint8_t* bytes);

} // namespace emulator
