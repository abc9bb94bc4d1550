// How an image is cut into pages and how far the progress bar moves.
// Plain arithmetic, no window.
#pragma once

#include <cstdint>
#include <optional>

// The page count and index travel in 16-bit fields.
constexpr int kMaxImagePages = 0xFFFF;

// ceil(length / 4096); 0 for an empty image.
int PageCount(int length);

// True when an image of this length can be sent: not negative, and at most
// 65535 pages.
bool ImageFits(int length);

// Bytes of page `index` that come from the image: 4096, or what remains.
int PageLength(int length, int index);

// The position after `sent` bytes: sent / total * 100 in double precision,
// truncated. No position when the total is 0 or less or the result does not
// fit an int: there is nothing meaningful to show then.
std::optional<int> ProgressPosition(int64_t sent, int total);

// Timeouts of the download's exchanges, in milliseconds. The tool may take
// its time to reply while it writes its own flash.
constexpr uint32_t kCommandWriteTimeoutMs = 10000;
constexpr uint32_t kCommandReplyTimeoutMs = 20000;
constexpr uint32_t kDataWriteTimeoutMs = 10000;
constexpr uint32_t kDataAckTimeoutMs = 10000;
