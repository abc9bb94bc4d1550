/*
 * Plays the tool's side of the link. Frames written to the interrupt OUT pipe (commands) and to
 * the bulk OUT pipe (data) go through Receive, which updates the download state. Replies and
 * acknowledgements are queued on the interrupt IN queue and flash pages on the bulk IN queue.
 * Callers look at a queue with NextRead and pop it with TakeRead. A download runs as an image
 * command, then a page header and one data frame for each page, then the finish; header_ holds the
 * announced page between its two frames.
 */
#include "ScanTool.h"

#include <algorithm>

namespace emulator {

namespace {

// Byte 3 of an acknowledgement.
constexpr uint8_t kPageStored = 0;
constexpr uint8_t kPageBadFrame = 1;
constexpr uint8_t kPageUnannounced = 2;

std::vector<uint8_t> LittleEndianBytes(uint32_t value)
{
    // Least significant byte first.
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

} // namespace

// The flash is sized from the config and starts fully erased.
ScanTool::ScanTool(const ToolConfig& config) : config_(config), flash_(config.flashSize) {}

std::vector<uint8_t> ScanTool::DeviceDescriptor() const
{
    // USB 2.0, class defined by the interface, 64-byte control packets,
    // release 1.00, strings 1-3, one configuration.
    return {18, 1, 0x00, 0x02, 0, 0, 0, 64,
            static_cast<uint8_t>(config_.vendorId), static_cast<uint8_t>(config_.vendorId >> 8),
            static_cast<uint8_t>(config_.productId), static_cast<uint8_t>(config_.productId >> 8),
            0x00, 0x01, 1, 2, 3, 1};
}

PipeRole ScanTool::RoleOf(uint8_t pipeId) const
{
    const auto endpoint = std::find_if(config_.endpoints.begin(), config_.endpoints.end(),
                                       [pipeId](const Endpoint& e) { return e.address == pipeId; });
    if (endpoint == config_.endpoints.end()) {
        return PipeRole::None;
    }
    // The direction comes from the IN bit of the endpoint address. Control and isochronous
    // endpoints, and addresses missing from the config, have no role.
    const bool in = (pipeId & kDirectionIn) != 0;
    if (endpoint->type == kInterruptEndpoint) {
        return in ? PipeRole::InterruptIn : PipeRole::InterruptOut;
    }
    if (endpoint->type == kBulkEndpoint) {
        return in ? PipeRole::BulkIn : PipeRole::BulkOut;
    }
    return PipeRole::None;
}

Classification ScanTool::ClassifyWrite(PipeRole role, const std::vector<uint8_t>& bytes) const
{
    if (role == PipeRole::InterruptOut) {
        Classification kind{EMU_ITEM_COMMAND};
        if (bytes.size() > kCommandCodeOffset) {
            kind.code = bytes[kCommandCodeOffset];
        }
        // The page number comes from bytes 5 and 6, big-endian, and only when the frame is long
        // enough to hold them.
        if (kind.code == kCommandPageHeader && bytes.size() >= 7) {
            kind.page = BigEndian16(&bytes[5]);
        }
        return kind;
    }
    if (role == PipeRole::BulkOut) {
        // A data frame is classed by the image under way and by the page its header announced, or
        // -1 when no header is pending.
        return {EMU_ITEM_DATA_OUT, currentImage_, header_ ? header_->index : -1};
    }
    return {EMU_ITEM_OTHER};
}

const Message* ScanTool::NextRead(PipeRole role) const
{
    const std::deque<Message>* queue = role == PipeRole::InterruptIn ? &interruptIn_
                                       : role == PipeRole::BulkIn    ? &bulkIn_
                                                                     : nullptr;
    // Any other role, or an empty queue, has nothing to read.
    return queue && !queue->empty() ? &queue->front() : nullptr;
}

Message ScanTool::TakeRead(PipeRole role)
{
    // Precondition: NextRead(role) is not null. Any role other than interrupt IN takes from the
    // bulk IN queue.
    std::deque<Message>& queue = role == PipeRole::InterruptIn ? interruptIn_ : bulkIn_;
    Message message = std::move(queue.front());
    queue.pop_front();
    return message;
}

bool ScanTool::Receive(PipeRole role, const std::vector<uint8_t>& bytes, const Answer& answer)
{
    if (role == PipeRole::InterruptOut) {
        return ReceiveCommand(bytes, answer);
    }
    if (role == PipeRole::BulkOut) {
        return ReceiveDataFrame(bytes, answer);
    }
    // Bytes written to an IN pipe or an unknown pipe are never taken as a frame.
    return false;
}

void ScanTool::Reset()
{
    // Only transient state is cleared; the flash, the received images and sizes, and the finish
    // count all survive.
    interruptIn_.clear();
    bulkIn_.clear();
    currentImage_ = -1;
    header_.reset();
}

const std::vector<uint8_t>& ScanTool::ReceivedImage(int command) const
{
    // A static empty vector, so the returned reference stays valid for a command with no image.
    static const std::vector<uint8_t> none;
    const auto image = images_.find(command);
    return image == images_.end() ? none : image->second;
}

uint32_t ScanTool::ReceivedSize(int command) const
{
    const auto size = imageSizes_.find(command);
    return size == imageSizes_.end() ? 0 : static_cast<uint32_t>(size->second);
}

bool ScanTool::ReceiveCommand(const std::vector<uint8_t>& frame, const Answer& answer)
{
    // A frame with a wrong magic or sum is dropped unanswered.
    if (!IsGoodCommandFrame(frame)) {
        return false;
    }
    const uint8_t code = frame[kCommandCodeOffset];
    const uint8_t* parameters = &frame[kCommandParameterOffset];
    switch (code) {
    case kCommandFlashSize:
        if (config_.answersSizeQuery) {
            // Reports the configured reported size if one is set, else the real flash size, as
            // four little-endian bytes. With answersSizeQuery off, the query goes unanswered.
            Reply(code, LittleEndianBytes(config_.reportedSize.value_or(config_.flashSize)), answer);
        }
        break;
    case kCommandReadPage:
        ServePage(parameters, answer);
        break;
    case kCommandMainImage:
    case kCommandLibraryImage:
        // Starting an image discards any earlier download of the same image and any pending page
        // header.
        currentImage_ = code;
        images_[code].clear();
        imageSizes_[code] = 0;
        header_.reset();
        Reply(code, {}, answer);
        break;
    case kCommandPageHeader:
        // Page length first, then page index, each read big-endian from the parameters.
        header_ = PageHeader{BigEndian16(parameters), BigEndian16(parameters + 2)};
        Reply(code, {}, answer);
        break;
    case kCommandFinish:
        ++finishCount_;
        currentImage_ = -1;
        header_.reset();
        Reply(code, {}, answer);
        break;
    default:
        break;  // a code the tool does not know goes unanswered
    }
    // Returns true for every good frame, including one with a code the tool does not know.
    return true;
}

void ScanTool::ServePage(const uint8_t* parameters, const Answer& answer)
{
    const uint32_t address = LittleEndian32(parameters);
    // The address is read as 32-bit and the length as 16-bit, both little-endian, and the length
    // is capped at one page. The end is summed in 64 bits, so a read near the top of the 32-bit
    // range counts as outside instead of wrapping.
    const uint32_t length = std::min<uint32_t>(LittleEndian16(parameters + 4), kPageSize);
    const bool inside = uint64_t{address} + length <= config_.flashSize;
    if (!inside && config_.beyondFlash == BeyondFlash::Silent) {
        return;
    }
    if (!inside && config_.beyondFlash == BeyondFlash::Refuse) {
        Answer refusal = answer;
        // Uses the refusal code unless a fault rule forced another. No page follows the refusal.
        refusal.replyCode = answer.replyCode.value_or(kRefusalCode);
        Reply(kCommandReadPage, {}, refusal);
        return;
    }
    Reply(kCommandReadPage, {}, answer);
    // Answered with another code, the read is not served.
    const bool served = !answer.replyCode || *answer.replyCode == (kCommandReadPage | kReplyFlag);
    if (!answer.silent && served) {
        // Reads outside the flash also reach this point when beyondFlash is Acknowledge;
        // Flash::Read then wraps their addresses.
        bulkIn_.push_back({{EMU_ITEM_DATA_IN, kCommandReadPage, -1}, MakeDataFrame(flash_.Read(address, length))});
    }
}

bool ScanTool::ReceiveDataFrame(const std::vector<uint8_t>& frame, const Answer& answer)
{
    const bool good = IsGoodDataFrame(frame);
    // The status is unannounced when no header came first, bad frame when the frame failed its
    // check or no image is under way, and stored otherwise.
    uint8_t status = kPageUnannounced;
    int page = -1;
    if (header_) {
        page = header_->index;
        status = kPageBadFrame;
        if (good && currentImage_ >= 0) {
            Store(frame, *header_);
            status = kPageStored;
        }
        // A header covers one data frame only; it is used up whether or not the page was stored.
        header_.reset();
    }
    // Page -1 goes out as 0xFF 0xFF.
    const std::vector<uint8_t> parameters = {status, static_cast<uint8_t>(page >> 8), static_cast<uint8_t>(page)};
    Frame ack = MakeFrame(kCommandPageHeader | kReplyFlag, parameters);
    Queue(interruptIn_, {EMU_ITEM_ACK, kCommandPageHeader, page}, {ack.begin(), ack.end()}, answer);
    // A frame is acknowledged even without a header; the return value reports only the frame
    // check.
    return good;
}

void ScanTool::Store(const std::vector<uint8_t>& frame, const PageHeader& header)
{
    // The offset is the page index times the page size. Size grows to the furthest byte any page
    // has reached, so pages may arrive in any order: page 3 with length 10 makes the size at least
    // 3 * kPageSize + 10.
    const size_t offset = size_t{header.index} * kPageSize;
    const size_t length = std::min<size_t>(header.length, kPageSize);
    size_t& size = imageSizes_[currentImage_];
    size = std::max(size, offset + length);
    // Without keepDownloads only the size is tracked.
    if (!config_.keepDownloads) {
        return;
    }
    std::vector<uint8_t>& image = images_[currentImage_];
    // Gaps left by pages not yet received are filled with zeros as the vector grows.
    image.resize(size);
    // Precondition: the frame holds at least length bytes after kDataPayloadOffset.
    std::copy_n(frame.begin() + kDataPayloadOffset, length, image.begin() + offset);
}

void ScanTool::Reply(uint8_t command, const std::vector<uint8_t>& parameters, const Answer& answer)
{
    Frame reply = MakeFrame(static_cast<uint8_t>(command | kReplyFlag), parameters);
    // A page-header reply carries the index just stored in header_. Every other reply gets page
    // -1, because the other commands reset header_ before replying.
    Queue(interruptIn_, {EMU_ITEM_REPLY, command, header_ && command == kCommandPageHeader ? header_->index : -1},
          {reply.begin(), reply.end()}, answer);
}

void ScanTool::Queue(std::deque<Message>& queue, Classification kind, std::vector<uint8_t> bytes,
                     const Answer& answer)
{
    // A silent answer drops the frame here, after the tool has already acted on it.
    if (answer.silent) {
        return;
    }
    if (answer.replyCode) {
        // Byte 2 is rewritten, then the sum is recomputed from the bytes before it, so the forced
        // reply still passes the sum check.
        bytes[kCommandCodeOffset] = *answer.replyCode;
        bytes[kCommandSumOffset] = Sum8(bytes.data(), kCommandSumOffset);
    }
    queue.push_back({kind, std::move(bytes)});
}

} // namespace emulator
