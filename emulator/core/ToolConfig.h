// How one emulated scan tool presents itself.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace emulator {

// USB transfer types as endpoint descriptors give them.
enum EndpointType : uint8_t {
    kControlEndpoint = 0,
    kIsochronousEndpoint = 1,
    kBulkEndpoint = 2,
    kInterruptEndpoint = 3,
};

// What a pipe is for, by its endpoint's type and direction.
enum class PipeRole { None, InterruptIn, InterruptOut, BulkIn, BulkOut };

// Bit 7 of an endpoint address: the endpoint sends to the host.
constexpr uint8_t kDirectionIn = 0x80;

struct Endpoint {
    uint8_t type;
    uint8_t address;  // kDirectionIn set for IN
};

// What the tool does with a page read that lies beyond its flash.
enum class BeyondFlash {
    Acknowledge,  // answers 0x86 and sends the wrapped-around page
    Silent,       // sends nothing at all
    Refuse,       // answers with kRefusalCode instead of 0x86
};
constexpr uint8_t kRefusalCode = 0x7F;

// What the tool's interface path leads to when the program opens it.
enum class PathKind {
    File,       // an openable file
    Directory,  // a folder: the open is refused with access denied
    Missing,    // nothing: the open fails with file not found
};

struct ToolConfig {
    uint16_t vendorId = 0x0483;
    uint16_t productId = 0x5265;
    uint32_t flashSize = 0x1000000;
    bool answersSizeQuery = true;
    std::optional<uint32_t> reportedSize;  // the flash size when not given
    BeyondFlash beyondFlash = BeyondFlash::Acknowledge;
    std::vector<Endpoint> endpoints = {
        {kInterruptEndpoint, 0x81}, {kInterruptEndpoint, 0x01}, {kBulkEndpoint, 0x82}, {kBulkEndpoint, 0x02}};
    PathKind pathKind = PathKind::File;
    uint32_t pathLength = 0;  // 0: whatever length the path has
    bool pendingTransfers = false;  // every transfer completes only through the wait
    bool keepDownloads = true;  // false: data frames are checked, the images only counted
};

} // namespace emulator
