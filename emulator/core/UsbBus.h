// The USB side of the emulated platform: the device-information sets and
// WinUSB handles the program holds, pipe timeouts, transfers that complete
// at once, late or never, the emulator's clock, fault rules and the trace.
// The stand-in DLLs translate Windows calls into calls of this class.
#pragma once

#include "FaultRules.h"
#include "ScanTool.h"
#include "Scenario.h"
#include "TraceLog.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace emulator {

struct BusResult {
    bool ok = true;
    uint32_t error = 0;
    uint32_t handle = 0;  // a new set or WinUSB handle
    int tool = -1;        // the tool an enumeration found
    uint32_t value = 0;   // a size, count or pipe, by call
    Endpoint endpoint = {};
    std::vector<uint8_t> bytes;  // what a read or descriptor request delivers
};

class UsbBus {
public:
    // Replaces all state; returns "" or why a flash file could not be loaded.
    std::string Load(const Scenario& scenario);

    size_t ToolCount() const { return tools_.size(); }
    ScanTool& Tool(int index) { return tools_[index].tool; }
    void SetAttached(int tool, bool attached);
    void SetDevicePath(int tool, const std::string& path) { tools_[tool].path = path; }
    const std::string& DevicePath(int tool) const { return tools_[tool].path; }

    const TraceLog& Trace() const { return trace_; }
    // False after `trace off`: then what only the trace shows need not be found out.
    bool Tracing() const { return trace_.On(); }
    uint32_t ClockMs() const { return clockMs_; }
    uint32_t OpenInfoSets() const { return static_cast<uint32_t>(infoSets_.size()); }
    uint32_t OpenInterfaces() const { return static_cast<uint32_t>(interfaces_.size()); }

    BusResult GetClassDevs(bool toolGuid, uint32_t flags, bool extraArguments);
    BusResult EnumInterfaces(uint32_t set, bool toolGuid, uint32_t index, bool elementGiven);
    // pathOffset is where the path starts in the caller's detail record,
    // expectedCbSize the cbSize the caller must have set.
    BusResult InterfaceDetail(uint32_t set, int tool, bool sizeQuery, uint32_t bufferSize, uint32_t cbSize,
                              uint32_t expectedCbSize, uint32_t pathOffset);
    BusResult DestroyInfoSet(uint32_t set);

    // fileShared: the tool's file could be opened again for reading and
    // writing meanwhile. fileOpen: the file the handle was made from was
    // still open when it was freed.
    BusResult Initialize(int tool, uint32_t grantedAccess, bool overlapped, bool fileShared);
    BusResult Free(uint32_t handle, bool fileOpen);
    BusResult GetDescriptor(uint32_t handle, uint8_t type, uint8_t index, uint16_t language, uint32_t length);
    BusResult QueryInterface(uint32_t handle, uint8_t alternate);
    BusResult QueryPipe(uint32_t handle, uint8_t alternate, uint8_t index);
    BusResult SetPipePolicy(uint32_t handle, uint8_t pipe, uint32_t type, uint32_t length, uint32_t value);
    BusResult Read(uint32_t handle, uint8_t pipe, uint32_t length, uintptr_t overlapped);
    BusResult Write(uint32_t handle, uint8_t pipe, const std::vector<uint8_t>& bytes, uintptr_t overlapped);
    BusResult Wait(uint32_t handle, uintptr_t overlapped, bool wait);

private:
    struct AttachedTool {
        ScanTool tool;
        bool attached = true;
        std::string path;
    };
    // How a transfer ends, kept until the program waits for it.
    struct Completion {
        bool completed = false;
        uint32_t error = 0;
        uint32_t moved = 0;
        uint32_t remainingMs = 0;
        uint8_t pipe = 0;
        uint32_t timeoutMs = 0;
    };
    struct Interface {
        int tool;
        std::map<uint8_t, uint32_t> timeouts;
        std::map<uintptr_t, Completion> transfers;
    };

    Interface* FindInterface(uint32_t handle, EmuEvent& event, BusResult& result);
    BusResult Transfer(uint32_t handle, uint8_t pipe, bool read, const std::vector<uint8_t>& written,
                       uint32_t length, uintptr_t overlapped);
    BusResult SimpleCall(EmuEvent event, CallSite site);
    void Record(EmuEvent event, const BusResult& result, const std::vector<uint8_t>& data = {});
    void AfterCall(const FaultAction& action, int tool);
    void SaveDownloads(int tool);

    std::vector<AttachedTool> tools_;
    FaultRules faults_;
    TraceLog trace_;
    std::string downloadsFolder_;
    uint32_t clockMs_ = 0;
    uint32_t nextHandle_ = 1;
    std::map<uint32_t, std::vector<int>> infoSets_;
    std::map<uint32_t, Interface> interfaces_;
};

} // namespace emulator
