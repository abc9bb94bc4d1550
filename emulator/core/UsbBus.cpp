#include "UsbBus.h"

#include "ErrorCodes.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace emulator {

namespace {

// GetClassDevs lists tools in a set only when this bit is among the flags.
constexpr uint32_t kDigcfDeviceInterface = 0x10;
constexpr uint8_t kDeviceDescriptorType = 1;
// Only this policy type, given as four bytes, is stored as the pipe's timeout in milliseconds;
// other policies succeed without effect.
constexpr uint32_t kPipeTransferTimeout = 3;

// Code and page start at -1, meaning no frame was classified; every other field starts at zero.
EmuEvent NewEvent(EmuCall call, int tool, uint32_t handle)
{
    EmuEvent event = {};
    event.call = call;
    event.tool = tool;
    event.handle = handle;
    event.code = -1;
    event.page = -1;
    return event;
}

BusResult Failure(uint32_t error)
{
    BusResult result;
    result.ok = false;
    result.error = error;
    return result;
}

// Fails only when the file cannot be opened; the bytes are read exactly as stored.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Truncates, so each save replaces the previous image.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// Tools are built in a local vector, so a bad flash load returns its message and leaves the
// current tools, faults and trace in place. For example, with two tools a load for tool 2 fails.
std::string UsbBus::Load(const Scenario& scenario)
{
    std::vector<AttachedTool> tools;
    for (const ToolConfig& config : scenario.tools) {
        tools.push_back({ScanTool(config), true, ""});
    }
    for (const FlashLoad& load : scenario.loads) {
        std::vector<uint8_t> bytes;
        if (load.tool < 0 || static_cast<size_t>(load.tool) >= tools.size()) {
            return "flash load for tool " + std::to_string(load.tool) + ", which is not in the scenario";
        }
        if (!ReadWholeFile(load.file, bytes)) {
            return "cannot read " + load.file;
        }
        tools[load.tool].tool.FlashMemory().Write(load.address, bytes);
    }
    tools_ = std::move(tools);
    faults_.Set(scenario.faults);
    trace_.Reset(scenario.traceFile, !scenario.traceOff);
    downloadsFolder_ = scenario.downloadsFolder;
    clockMs_ = 0;
    // Handles start at 1 and only increase, so 0 never names a set or interface, and events
    // without a handle carry 0.
    nextHandle_ = 1;
    infoSets_.clear();
    interfaces_.clear();
    return "";
}

// Only a real change resets the tool and records a plug or unplug, so unplugging an unplugged tool
// records nothing. The index is not checked.
void UsbBus::SetAttached(int tool, bool attached)
{
    if (tools_[tool].attached == attached) {
        return;
    }
    tools_[tool].attached = attached;
    tools_[tool].tool.Reset();
    Record(NewEvent(attached ? EMU_PLUG : EMU_UNPLUG, tool, 0), BusResult{});
}

// A set lists attached tools only when the tool GUID and the interface flag are both given;
// otherwise it is still created but empty, and enumerating it gives no more items.
BusResult UsbBus::GetClassDevs(bool toolGuid, uint32_t flags, bool extraArguments)
{
    EmuEvent event = NewEvent(EMU_GET_CLASS_DEVS, -1, 0);
    event.arg[0] = flags;
    event.arg[1] = toolGuid;
    event.arg[2] = extraArguments;
    const FaultAction action = faults_.Apply(CallSite(EMU_GET_CLASS_DEVS));
    BusResult result;
    if (action.error) {
        result = Failure(*action.error);
    } else {
        std::vector<int> present;
        for (size_t i = 0; i < tools_.size(); ++i) {
            if (toolGuid && (flags & kDigcfDeviceInterface) && tools_[i].attached) {
                present.push_back(static_cast<int>(i));
            }
        }
        // The handle goes into the event only on success, so a failed call is recorded with handle
        // 0.
        result.handle = event.handle = nextHandle_++;
        infoSets_[result.handle] = present;
    }
    Record(event, result);
    return result;
}

BusResult UsbBus::EnumInterfaces(uint32_t set, bool toolGuid, uint32_t index, bool elementGiven)
{
    EmuEvent event = NewEvent(EMU_ENUM_INTERFACES, -1, set);
    event.arg[0] = index;
    event.arg[1] = elementGiven;
    event.arg[2] = toolGuid;
    const auto found = infoSets_.find(set);
    if (found == infoSets_.end()) {
        const BusResult result = Failure(kErrorInvalidHandle);
        Record(event, result);
        return result;
    }
    const std::vector<int>& present = found->second;
    // The index refers to the snapshot taken when the set was made, so a tool unplugged since then
    // still enumerates. An index past the end, or another GUID, gives tool -1.
    event.tool = toolGuid && index < present.size() ? present[index] : -1;
    CallSite site(EMU_ENUM_INTERFACES, event.tool);
    // The index lets a rule target one particular enumeration step.
    site.index = static_cast<int>(index);
    const FaultAction action = faults_.Apply(site);
    BusResult result;
    if (action.error) {
        result = Failure(*action.error);
    } else if (event.tool < 0) {
        result = Failure(kErrorNoMoreItems);
    } else {
        result.tool = event.tool;
    }
    Record(event, result);
    return result;
}

BusResult UsbBus::InterfaceDetail(uint32_t set, int tool, bool sizeQuery, uint32_t bufferSize, uint32_t cbSize,
                                  uint32_t expectedCbSize, uint32_t pathOffset)
{
    const EmuCall call = sizeQuery ? EMU_DETAIL_SIZE : EMU_DETAIL;
    EmuEvent event = NewEvent(call, tool, set);
    const bool known = infoSets_.count(set) && tool >= 0 && static_cast<size_t>(tool) < tools_.size();
    // One more than the offset plus the path length; for instance offset 4 and a 40-character path
    // need 45. An unknown set or tool gives 0.
    const uint32_t required = known ? pathOffset + static_cast<uint32_t>(DevicePath(tool).size()) + 1 : 0;
    event.arg[0] = bufferSize;
    event.arg[1] = cbSize;
    event.arg[2] = required;
    const FaultAction action = faults_.Apply(CallSite(call, tool));
    BusResult result;
    // An unknown set or tool fails before any fault rule is honoured, though the rule is still
    // applied.
    if (!known) {
        result = Failure(kErrorInvalidParameter);
    } else if (action.error) {
        result = Failure(*action.error);
    } else if (sizeQuery) {
        // A size query fails with insufficient buffer unless a rule says it succeeds.
        if (!action.succeed) {
            result = Failure(kErrorInsufficientBuffer);
        }
    } else if (cbSize != expectedCbSize) {
        result = Failure(kErrorInvalidUserBuffer);
    } else if (bufferSize < required) {
        result = Failure(kErrorInsufficientBuffer);
    }
    // The required size is returned even on failure, so the caller can size a second call.
    result.value = required;
    Record(event, result);
    return result;
}

BusResult UsbBus::DestroyInfoSet(uint32_t set)
{
    // Erase returns how many sets went, so destroying the same set twice fails the second time.
    const BusResult result = infoSets_.erase(set) ? BusResult{} : Failure(kErrorInvalidHandle);
    Record(NewEvent(EMU_DESTROY_LIST, -1, set), result);
    return result;
}

BusResult UsbBus::Initialize(int tool, uint32_t grantedAccess, bool overlapped, bool fileShared)
{
    EmuEvent event = NewEvent(EMU_INITIALIZE, tool, 0);
    event.arg[0] = grantedAccess;
    event.arg[1] = overlapped;
    event.arg[2] = fileShared;
    // The rule is applied before the tool is checked, so it can fail an open that would otherwise
    // succeed.
    const FaultAction action = faults_.Apply(CallSite(EMU_INITIALIZE, tool));
    BusResult result;
    if (action.error) {
        result = Failure(*action.error);
    } else if (tool < 0) {
        result = Failure(kErrorInvalidHandle);
    } else if (!tools_[tool].attached) {
        result = Failure(kErrorDeviceNotConnected);
    } else {
        result.handle = event.handle = nextHandle_++;
        // A new interface starts with no pipe timeouts and no stored transfers.
        interfaces_[result.handle] = Interface{tool, {}, {}};
    }
    Record(event, result);
    // Runs after Record, so an unplug appears in the trace after the call that caused it.
    AfterCall(action, tool);
    return result;
}

// Free does not require the tool to be attached, and erasing the interface drops its timeouts and
// stored transfers.
BusResult UsbBus::Free(uint32_t handle, bool fileOpen)
{
    EmuEvent event = NewEvent(EMU_FREE, -1, handle);
    event.arg[0] = fileOpen;
    const auto found = interfaces_.find(handle);
    BusResult result = Failure(kErrorInvalidHandle);
    if (found != interfaces_.end()) {
        event.tool = found->second.tool;
        interfaces_.erase(found);
        result = BusResult{};
    }
    Record(event, result);
    return result;
}

// The tool is written into the event before the attached check, so even a call on an unplugged
// tool names its tool in the trace.
UsbBus::Interface* UsbBus::FindInterface(uint32_t handle, EmuEvent& event, BusResult& result)
{
    const auto found = interfaces_.find(handle);
    if (found == interfaces_.end()) {
        result = Failure(kErrorInvalidHandle);
        return nullptr;
    }
    event.tool = found->second.tool;
    if (!tools_[event.tool].attached) {
        result = Failure(kErrorDeviceNotConnected);
        return nullptr;
    }
    return &found->second;
}

BusResult UsbBus::GetDescriptor(uint32_t handle, uint8_t type, uint8_t index, uint16_t language, uint32_t length)
{
    EmuEvent event = NewEvent(EMU_GET_DESCRIPTOR, -1, handle);
    event.arg[0] = type;
    event.arg[1] = index;
    event.arg[2] = language;
    event.requested = length;
    BusResult result;
    // When the lookup fails, no fault rule is applied and no unplug can follow.
    if (FindInterface(handle, event, result)) {
        const FaultAction action = faults_.Apply(CallSite(EMU_GET_DESCRIPTOR, event.tool));
        if (action.error) {
            result = Failure(*action.error);
        } else if (type != kDeviceDescriptorType) {
            result = Failure(kErrorInvalidParameter);
        } else {
            result.bytes = Tool(event.tool).DeviceDescriptor();
            // The descriptor is cut to the smallest of its own size, the requested length and the
            // rule's moved count: an 18-byte descriptor asked for with length 8 gives 8 bytes, or
            // 4 if a rule moves 4.
            result.bytes.resize(std::min<size_t>({result.bytes.size(), length, action.moved.value_or(UINT32_MAX)}));
            event.moved = static_cast<uint32_t>(result.bytes.size());
        }
        AfterCall(action, event.tool);
    }
    Record(event, result, result.bytes);
    return result;
}

BusResult UsbBus::QueryInterface(uint32_t handle, uint8_t alternate)
{
    EmuEvent event = NewEvent(EMU_QUERY_INTERFACE, -1, handle);
    event.arg[0] = alternate;
    BusResult result;
    if (FindInterface(handle, event, result)) {
        const FaultAction action = faults_.Apply(CallSite(EMU_QUERY_INTERFACE, event.tool));
        if (action.error) {
            result = Failure(*action.error);
        } else if (alternate != 0) {
            result = Failure(kErrorNoMoreItems);
        } else {
            // The value is the number of endpoints in the tool's configuration; only alternate
            // setting 0 exists.
            result.value = static_cast<uint32_t>(Tool(event.tool).Config().endpoints.size());
        }
        AfterCall(action, event.tool);
    }
    Record(event, result);
    return result;
}

BusResult UsbBus::QueryPipe(uint32_t handle, uint8_t alternate, uint8_t index)
{
    EmuEvent event = NewEvent(EMU_QUERY_PIPE, -1, handle);
    event.arg[0] = alternate;
    event.arg[1] = index;
    BusResult result;
    if (FindInterface(handle, event, result)) {
        CallSite site(EMU_QUERY_PIPE, event.tool);
        // The index lets a rule target one pipe query.
        site.index = index;
        const FaultAction action = faults_.Apply(site);
        const std::vector<Endpoint>& endpoints = Tool(event.tool).Config().endpoints;
        if (action.error) {
            result = Failure(*action.error);
        } else if (alternate != 0 || index >= endpoints.size()) {
            result = Failure(kErrorNoMoreItems);
        } else {
            result.endpoint = endpoints[index];
            event.pipe = result.endpoint.address;
        }
        AfterCall(action, event.tool);
    }
    Record(event, result);
    return result;
}

BusResult UsbBus::SetPipePolicy(uint32_t handle, uint8_t pipe, uint32_t type, uint32_t length, uint32_t value)
{
    EmuEvent event = NewEvent(EMU_SET_POLICY, -1, handle);
    event.pipe = pipe;
    event.arg[0] = type;
    event.arg[1] = length;
    event.arg[2] = value;
    BusResult result;
    if (Interface* usb = FindInterface(handle, event, result)) {
        CallSite site(EMU_SET_POLICY, event.tool);
        site.pipe = pipe;
        // The role depends on the pipe address; a pipe with no role is refused once any rule's
        // error has been considered.
        site.role = Tool(event.tool).RoleOf(pipe);
        const FaultAction action = faults_.Apply(site);
        if (action.error) {
            result = Failure(*action.error);
        } else if (site.role == PipeRole::None) {
            result = Failure(kErrorInvalidParameter);
        } else if (type == kPipeTransferTimeout && length == sizeof(uint32_t)) {
            // The timeout is kept per pipe address on this interface and applies to later
            // transfers on that pipe.
            usb->timeouts[pipe] = value;
        }
        AfterCall(action, event.tool);
    }
    Record(event, result);
    return result;
}

BusResult UsbBus::Read(uint32_t handle, uint8_t pipe, uint32_t length, uintptr_t overlapped)
{
    return Transfer(handle, pipe, true, {}, length, overlapped);
}

BusResult UsbBus::Write(uint32_t handle, uint8_t pipe, const std::vector<uint8_t>& bytes, uintptr_t overlapped)
{
    return Transfer(handle, pipe, false, bytes, static_cast<uint32_t>(bytes.size()), overlapped);
}

BusResult UsbBus::Transfer(uint32_t handle, uint8_t pipe, bool read, const std::vector<uint8_t>& written,
                           uint32_t length, uintptr_t overlapped)
{
    EmuEvent event = NewEvent(read ? EMU_READ : EMU_WRITE, -1, handle);
    event.pipe = pipe;
    event.requested = length;
    BusResult result;
    Interface* usb = FindInterface(handle, event, result);
    if (!usb) {
        Record(event, result);
        return result;
    }
    ScanTool& tool = Tool(event.tool);
    const PipeRole role = tool.RoleOf(pipe);
    const auto timeout = usb->timeouts.find(pipe);
    // A pipe without a timeout policy counts as 0, meaning no timeout.
    event.timeoutMs = timeout == usb->timeouts.end() ? 0 : timeout->second;

    // A read only peeks at the tool's queued message to classify it for the rules; the message is
    // taken later only if data arrives.
    const Message* waiting = read ? tool.NextRead(role) : nullptr;
    const Classification kind = read ? (waiting ? waiting->kind : Classification{}) : tool.ClassifyWrite(role, written);
    event.item = kind.item;
    event.code = kind.code;
    event.page = kind.page;
    CallSite site(read ? EMU_READ : EMU_WRITE, event.tool);
    site.pipe = pipe;
    site.role = role;
    site.item = kind.item;
    site.code = kind.code;
    site.page = kind.page;
    const FaultAction action = faults_.Apply(site);

    Completion completion;
    std::vector<uint8_t> data;
    // The direction bit must match the call: reading pipe 0x02 or writing pipe 0x81 fails with
    // invalid parameter.
    const bool rightDirection = ((pipe & kDirectionIn) != 0) == read;
    if (action.error || role == PipeRole::None || !rightDirection) {
        completion.error = action.error.value_or(kErrorInvalidParameter);
    } else {
        // A read finds nothing to take unless the tool queued something, or
        // a rule sends a zero-length packet.
        const bool arrives = !action.never && (!read || waiting || action.moved == 0u);
        const uint32_t delay = action.delayMs.value_or(0);
        // A delay within the timeout completes with the delay left to wait. With a 1000 ms timeout
        // and a 1500 ms delay, the transfer instead fails with a semaphore timeout after 1000 ms.
        if (arrives && (event.timeoutMs == 0 || delay <= event.timeoutMs)) {
            const size_t limit = std::min<size_t>(length, action.moved.value_or(UINT32_MAX));
            data = read ? (waiting ? tool.TakeRead(role).bytes : std::vector<uint8_t>{}) : written;
            // Written bytes are also cut, so a rule that moves fewer bytes hands the tool a short
            // frame.
            data.resize(std::min(data.size(), limit));
            if (!read) {
                const uint32_t finishes = tool.FinishCount();
                event.frameGood = tool.Receive(role, data, Answer{action.silent, action.replyCode});
                // A change in the finish count means the tool completed an image, which is saved
                // at once.
                if (tool.FinishCount() != finishes) {
                    SaveDownloads(event.tool);
                }
            }
            completion = {true, 0, static_cast<uint32_t>(data.size()), delay};
        } else if (event.timeoutMs == 0) {
            // Without a timeout this transfer would never end; it is
            // cancelled rather than hanging the test.
            completion.error = kErrorOperationAborted;
        } else {
            completion = {false, kErrorSemTimeout, 0, event.timeoutMs};
        }
    }
    // A page's data frame goes with the read that failed to take it, so the
    // next page read cannot find a stale one.
    if (read && waiting && !completion.completed && role == PipeRole::BulkIn) {
        tool.TakeRead(role);
    }
    // Errors found at once, such as a wrong pipe, are returned directly; an aborted transfer
    // instead reports I/O pending and gives its error through Wait.
    const bool failedAtOnce = !completion.completed && completion.remainingMs == 0 && completion.error != kErrorOperationAborted;
    // A delayed, timed-out or cancelled transfer stays pending, and so does every transfer when
    // the tool is configured with pendingTransfers.
    const bool pending = !failedAtOnce && (tool.Config().pendingTransfers || completion.remainingMs > 0 || !completion.completed);
    completion.pipe = pipe;
    completion.timeoutMs = event.timeoutMs;
    // Every transfer, even one that failed at once, replaces any earlier completion stored under
    // the same overlapped key.
    usb->transfers[overlapped] = completion;

    // Success is reported only when the transfer is finished now; otherwise the caller must call
    // Wait.
    result.ok = completion.completed && !pending;
    result.error = pending ? kErrorIoPending : completion.error;
    result.value = completion.moved;
    event.moved = completion.moved;
    event.completed = completion.completed;
    // The data is recorded before being moved into the result.
    Record(event, result, data);
    result.bytes = std::move(data);
    AfterCall(action, event.tool);
    return result;
}

BusResult UsbBus::Wait(uint32_t handle, uintptr_t overlapped, bool wait)
{
    EmuEvent event = NewEvent(EMU_WAIT, -1, handle);
    event.arg[0] = wait;
    BusResult result;
    if (Interface* usb = FindInterface(handle, event, result)) {
        const FaultAction action = faults_.Apply(CallSite(EMU_WAIT, event.tool));
        const auto transfer = usb->transfers.find(overlapped);
        if (action.error) {
            result = Failure(*action.error);
        } else if (transfer == usb->transfers.end()) {
            result = Failure(kErrorInvalidParameter);
        } else if (transfer->second.remainingMs > 0 && !wait) {
            result = Failure(kErrorIoIncomplete);
        } else {
            // The emulator's clock jumps over the wait instead of sleeping.
            Completion& completion = transfer->second;
            event.pipe = completion.pipe;
            event.timeoutMs = completion.timeoutMs;
            // The clock moves forward by the time left, say 200 ms, which then drops to 0, so
            // later waits on the same key repeat the result without advancing it.
            clockMs_ += completion.remainingMs;
            completion.remainingMs = 0;
            result.ok = completion.completed;
            result.error = completion.error;
            result.value = event.moved = completion.moved;
            event.completed = completion.completed;
        }
        AfterCall(action, event.tool);
    }
    Record(event, result);
    return result;
}

void UsbBus::Record(EmuEvent event, const BusResult& result, const std::vector<uint8_t>& data)
{
    // Nothing is stamped or stored while tracing is off.
    if (!Tracing()) {
        return;
    }
    event.clockMs = clockMs_;
    event.result = result.ok;
    // The error is recorded only for failures, so successful calls show error 0.
    event.error = result.ok ? 0 : result.error;
    trace_.Add(event, std::move(data));
}

void UsbBus::AfterCall(const FaultAction& action, int tool)
{
    // An unplug asked for on tool -1, such as a failed Initialize, is ignored.
    if (action.unplug && tool >= 0) {
        SetAttached(tool, false);
    }
}

void UsbBus::SaveDownloads(int tool)
{
    // Images are written only when a downloads folder is set and the tool keeps downloads; tool 1
    // writes tool1-main.bin and tool1-library.bin, replacing earlier files.
    if (downloadsFolder_.empty() || !Tool(tool).Config().keepDownloads) {
        return;
    }
    const std::string prefix = downloadsFolder_ + "/tool" + std::to_string(tool) + "-";
    WriteWholeFile(prefix + "main.bin", Tool(tool).ReceivedImage(kCommandMainImage));
    WriteWholeFile(prefix + "library.bin", Tool(tool).ReceivedImage(kCommandLibraryImage));
}

} // namespace emulator
