// Control and trace of the emulated scan tools, for tests and tools. The C
// functions are exported by scantoolemu.dll; the emu:: helpers below wrap
// them for C++ callers. Plain C++, no Windows header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Which stand-in call an event records.
enum EmuCall : int32_t {
    EMU_GET_CLASS_DEVS,   // SetupDiGetClassDevsA
    EMU_ENUM_INTERFACES,  // SetupDiEnumDeviceInterfaces
    EMU_DETAIL_SIZE,      // SetupDiGetDeviceInterfaceDetailA without a buffer
    EMU_DETAIL,           // SetupDiGetDeviceInterfaceDetailA with a buffer
    EMU_DESTROY_LIST,     // SetupDiDestroyDeviceInfoList
    EMU_INITIALIZE,       // WinUsb_Initialize
    EMU_FREE,             // WinUsb_Free
    EMU_GET_DESCRIPTOR,   // WinUsb_GetDescriptor
    EMU_QUERY_INTERFACE,  // WinUsb_QueryInterfaceSettings
    EMU_QUERY_PIPE,       // WinUsb_QueryPipe
    EMU_SET_POLICY,       // WinUsb_SetPipePolicy
    EMU_READ,             // WinUsb_ReadPipe
    EMU_WRITE,            // WinUsb_WritePipe
    EMU_WAIT,             // WinUsb_GetOverlappedResult
    EMU_UNPLUG,           // a tool was unplugged (by a fault rule or a control call)
    EMU_PLUG,             // a tool was plugged in again (control call)
};

// What a transfer carried, as the tool saw it.
enum EmuItem : int32_t {
    EMU_ITEM_NONE,      // not a transfer, or a read that found nothing waiting
    EMU_ITEM_COMMAND,   // a frame written to interrupt OUT
    EMU_ITEM_REPLY,     // a command's reply read from interrupt IN
    EMU_ITEM_DATA_OUT,  // a download data frame written to bulk OUT
    EMU_ITEM_ACK,       // a data frame's acknowledgement read from interrupt IN
    EMU_ITEM_DATA_IN,   // a page's data frame read from bulk IN
    EMU_ITEM_OTHER,     // bytes on a pipe of no known role
};

// One call into the stand-in DLLs. Fields that do not apply are 0, or -1
// for tool, code and page.
struct EmuEvent {
    uint32_t sequence;   // 0, 1, 2, ... since the scenario was loaded
    uint32_t clockMs;    // emulator time when the call returned
    int32_t call;        // EmuCall
    int32_t tool;        // index of the tool the call reached, or -1
    uint32_t handle;     // number of the info set or WinUSB handle (from 1)
    uint32_t pipe;       // pipe id (endpoint address) of pipe calls
    int32_t item;        // EmuItem of transfers
    int32_t code;        // command code of commands and replies (the command a reply answers)
    int32_t page;        // page index of page headers, data frames and acks
    uint32_t arg[3];     // call arguments, see below
    uint32_t requested;  // buffer length passed
    uint32_t moved;      // bytes moved (transfers: on completion), descriptor bytes delivered
    uint32_t timeoutMs;  // transfers and waits: the PIPE_TRANSFER_TIMEOUT in force, 0 if none
    int32_t result;      // what the call returned (1 TRUE, 0 FALSE)
    uint32_t error;      // last error set when result is 0 (997 for a pending transfer)
    int32_t completed;   // transfers: 1 if it completed (at once or later), 0 if it never did
    int32_t frameGood;   // commands and data frames: 1 if magic and sum were right
    uint32_t dataSize;   // bytes of data kept with the event (what moved)
};
// arg[] by call:
//   GET_CLASS_DEVS   flags, 1 if the GUID was the tool's, 1 if an enumerator or window was passed
//   ENUM_INTERFACES  member index, 1 if a device-info element was passed, 1 if the GUID was the tool's
//   DETAIL_SIZE/DETAIL  buffer size passed, the detail record's cbSize, required size reported
//   INITIALIZE       granted access of the file handle, 1 if it was opened for overlapped I/O,
//                    1 if the tool's file could then be opened again for reading and writing
//   FREE             1 if the file the handle was made from was still open
//   GET_DESCRIPTOR   descriptor type, index, language id
//   QUERY_INTERFACE  alternate setting
//   QUERY_PIPE       alternate setting, pipe index
//   SET_POLICY       policy type, value length, value (when 4 bytes long)
//   WAIT             the bWait argument

struct EmuHandleCounts {
    uint32_t deviceInfoSets;   // not destroyed
    uint32_t winUsbHandles;    // not freed
    uint32_t deviceFiles;      // tool paths someone still holds open
};

extern "C" {
// Replaces the whole emulator state with a scenario (text as in a scenario
// file) and clears the trace and the clock. Returns 0, or -1 with a message.
int EmuLoadScenario(const char* text, char* error, uint32_t errorSize);
// 0 after `trace off`: then no event is kept.
uint32_t EmuTraceCount();
int EmuTraceEvent(uint32_t index, EmuEvent* event);
// Copies up to size bytes of the event's data; returns the event's data size.
uint32_t EmuTraceData(uint32_t index, void* buffer, uint32_t size);
uint32_t EmuClockMs();
EmuHandleCounts EmuOpenHandles();
// The path the tool's interface reports (size with its NUL); returns its length.
uint32_t EmuDevicePath(int tool, char* buffer, uint32_t size);
int EmuWriteFlash(int tool, uint32_t address, const void* bytes, uint32_t length);
int EmuReadFlash(int tool, uint32_t address, void* bytes, uint32_t length);
// The image received with start command 0x03 or 0x04; returns its size.
// A tool with keep-downloads=no keeps only the size: nothing is copied.
uint32_t EmuReceivedImage(int tool, int command, void* buffer, uint32_t size);
// How many finish commands (0x02) the tool took.
uint32_t EmuFinishCount(int tool);
int EmuSetAttached(int tool, int attached);
}

namespace emu {

struct Event : EmuEvent {
    std::vector<uint8_t> data;
};

// Loads a scenario; returns "" or the parser's message.
inline std::string Load(const std::string& scenario)
{
    char error[512] = {};
    return EmuLoadScenario(scenario.c_str(), error, sizeof(error)) == 0 ? std::string() : std::string(error);
}

inline std::vector<Event> Trace()
{
    std::vector<Event> events(EmuTraceCount());
    for (uint32_t i = 0; i < events.size(); ++i) {
        EmuTraceEvent(i, &events[i]);
        events[i].data.resize(events[i].dataSize);
        EmuTraceData(i, events[i].data.data(), events[i].dataSize);
    }
    return events;
}

inline std::vector<Event> Calls(EmuCall call)
{
    std::vector<Event> matching;
    for (Event& event : Trace()) {
        if (event.call == call) {
            matching.push_back(std::move(event));
        }
    }
    return matching;
}

inline std::string DevicePath(int tool)
{
    std::string path(EmuDevicePath(tool, nullptr, 0), '\0');
    EmuDevicePath(tool, &path[0], static_cast<uint32_t>(path.size() + 1));
    return path;
}

inline std::vector<uint8_t> ReadFlash(int tool, uint32_t address, uint32_t length)
{
    std::vector<uint8_t> bytes(length);
    EmuReadFlash(tool, address, bytes.data(), length);
    return bytes;
}

inline std::vector<uint8_t> ReceivedImage(int tool, int command)
{
    std::vector<uint8_t> image(EmuReceivedImage(tool, command, nullptr, 0));
    EmuReceivedImage(tool, command, image.data(), static_cast<uint32_t>(image.size()));
    return image;
}

} // namespace emu
