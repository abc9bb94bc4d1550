// Finding, opening and closing the tool: FindDevicePath, OpenUsbDevice and
// CloseUsbDevice against the stand-in SetupAPI and WinUSB.
#include "EmulatorTest.h"
#include "UsbDevice.h"
#include "UsbPipe.h"

#include <setupapi.h>

#include <cstring>

namespace {

constexpr HRESULT kNoMoreItems = static_cast<HRESULT>(0x80070103);
constexpr HRESULT kPathTooLong = static_cast<HRESULT>(0x8007007A);
// The fill byte for GarbageRecord; any path byte other than this one was written by the code under
// test.
constexpr char kUntouched = 'Q';

// A record whose fields hold garbage, as a caller's fresh record may.
UsbDeviceData GarbageRecord()
{
    UsbDeviceData device;
    // Fills every field, isOpen too, so a test that expects FALSE proves the open wrote it.
    std::memset(&device, kUntouched, sizeof(device));
    return device;
}

bool PathUntouched(const UsbDeviceData& device)
{
    // Checks the whole array, so even a lone terminator written at the start counts as touched.
    for (char c : device.devicePath) {
        if (c != kUntouched) {
            return false;
        }
    }
    return true;
}

} // namespace

using DeviceSearch = EmulatorTest;

TEST_F(DeviceSearch, OpensTheToolThroughSetupApiAndWinUsbAsDocumented)
{
    LoadScenario("tool");
    UsbDeviceData device = GarbageRecord();
    ASSERT_EQ(S_OK, OpenUsbDevice(&device));
    EXPECT_TRUE(device.isOpen);
    EXPECT_EQ(emu::DevicePath(0), device.devicePath);

    const std::vector<emu::Event> calls = emu::Trace();
    // Exactly six calls, in this order: class list, interface 0, detail size, detail, list
    // destroyed, WinUSB initialize.
    ASSERT_EQ(6u, calls.size());
    EXPECT_EQ(EMU_GET_CLASS_DEVS, calls[0].call);
    EXPECT_EQ(static_cast<uint32_t>(DIGCF_PRESENT | DIGCF_DEVICEINTERFACE), calls[0].arg[0]);
    EXPECT_EQ(1u, calls[0].arg[1]) << "the tool's interface class";
    EXPECT_EQ(0u, calls[0].arg[2]) << "no enumerator, no window";
    EXPECT_EQ(EMU_ENUM_INTERFACES, calls[1].call);
    EXPECT_EQ(0u, calls[1].arg[0]) << "member index";
    EXPECT_EQ(0u, calls[1].arg[1]) << "no device-info element";
    EXPECT_EQ(EMU_DETAIL_SIZE, calls[2].call);
    EXPECT_EQ(0u, calls[2].arg[0]) << "no buffer on the size query";
    EXPECT_EQ(EMU_DETAIL, calls[3].call);
    // arg[2] of the size query is the size it reported, and the detail call must pass a buffer of
    // that size.
    EXPECT_EQ(calls[2].arg[2], calls[3].arg[0]) << "buffer of the reported size";
    // cbSize is the fixed structure size, as SetupAPI requires, not the reported size.
    EXPECT_EQ(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A), calls[3].arg[1]);
    EXPECT_EQ(EMU_DESTROY_LIST, calls[4].call);
    // The list destroyed is the one the first call returned.
    EXPECT_EQ(calls[0].handle, calls[4].handle);
    EXPECT_EQ(EMU_INITIALIZE, calls[5].call);
    EXPECT_EQ(static_cast<uint32_t>(FILE_GENERIC_READ | FILE_GENERIC_WRITE), calls[5].arg[0]);
    EXPECT_EQ(1u, calls[5].arg[1]) << "opened for overlapped I/O";
    EXPECT_EQ(1u, calls[5].arg[2]) << "opened sharing reads and writes";

    CloseUsbDevice(&device);
    EXPECT_FALSE(device.isOpen);
    const std::vector<emu::Event> freed = emu::Calls(EMU_FREE);
    ASSERT_EQ(1u, freed.size());
    // The WinUSB handle freed is the one initialize produced.
    EXPECT_EQ(calls[5].handle, freed[0].handle);
    EXPECT_EQ(1u, freed[0].arg[0]) << "freed while its file was open";
}

// Every use of the tool opens it shared and frees the WinUSB handle before
// closing the file it was made from.
TEST_F(DeviceSearch, EveryUseOpensSharedAndFreesBeforeClosing)
{
    LoadScenario("tool");
    uint8_t frame[16] = {};
    // Each of the three calls opens and closes the tool on its own, hence three initializes and
    // three frees.
    EXPECT_NE(-1, QueryDeviceModel());
    EXPECT_EQ(16u, UsbWritePipe(PIPE_INTERRUPT_OUT, frame, 16, 1000));
    EXPECT_EQ(0u, UsbReadPipe(PIPE_INTERRUPT_IN, frame, 16, 1000)) << "nothing waits to be read";

    const std::vector<emu::Event> opens = emu::Calls(EMU_INITIALIZE);
    const std::vector<emu::Event> frees = emu::Calls(EMU_FREE);
    ASSERT_EQ(3u, opens.size());
    ASSERT_EQ(3u, frees.size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(1u, opens[i].arg[2]) << "open " << i << " shares reads and writes";
        EXPECT_EQ(1u, frees[i].arg[0]) << "free " << i << " comes while the file is open";
    }
}

TEST_F(DeviceSearch, NoToolGivesNoMoreItemsAndLeavesTheRecordClosed)
{
    LoadScenario("");
    UsbDeviceData device = GarbageRecord();
    EXPECT_EQ(kNoMoreItems, OpenUsbDevice(&device));
    EXPECT_FALSE(device.isOpen);
    // A failed search writes no part of the path.
    EXPECT_TRUE(PathUntouched(device));
    EXPECT_EQ(-1, QueryDeviceModel());
}

TEST_F(DeviceSearch, WithTwoToolsOnlyTheFirstIsTouched)
{
    LoadScenario("tool model=0x5265\ntool model=0x5750");
    EXPECT_EQ(0x5265, QueryDeviceModel());
    for (const emu::Event& event : emu::Trace()) {
        // event.tool is the index of the tool a call reached; index 1 is the second tool.
        EXPECT_NE(1, event.tool) << "call " << event.call << " reached the second tool";
        if (event.call == EMU_ENUM_INTERFACES) {
            EXPECT_EQ(0u, event.arg[0]) << "only member 0 is asked for";
        }
    }
}

TEST_F(DeviceSearch, AToolPluggedInAgainIsFoundByTheNextOpen)
{
    LoadScenario("tool");
    // With tool 0 detached the first open finds nothing. Once it is attached again the next open
    // succeeds, so no search result is kept between opens.
    EmuSetAttached(0, 0);
    UsbDeviceData device = GarbageRecord();
    EXPECT_EQ(kNoMoreItems, OpenUsbDevice(&device));
    EmuSetAttached(0, 1);
    ASSERT_EQ(S_OK, OpenUsbDevice(&device));
    CloseUsbDevice(&device);
}

TEST_F(DeviceSearch, CloseReleasesOnceAndThenDoesNothing)
{
    LoadScenario("tool");
    UsbDeviceData device = GarbageRecord();
    ASSERT_EQ(S_OK, OpenUsbDevice(&device));
    CloseUsbDevice(&device);
    // The second close finds isOpen FALSE and frees nothing more.
    CloseUsbDevice(&device);
    EXPECT_FALSE(device.isOpen);
    EXPECT_EQ(1u, CountCalls(EMU_FREE));
}

struct PathLengthCase {
    uint32_t length;
    HRESULT expected;
};

void PrintTo(const PathLengthCase& test, std::ostream* os)
{
    *os << test.length << " characters";
}

class PathLength : public EmulatorTestWithParam<PathLengthCase> {};

TEST_P(PathLength, OnlyPathsThatFitAreOpened)
{
    const PathLengthCase& test = GetParam();
    // A 259-character path opens; 260 or 300 characters give kPathTooLong.
    LoadScenario("tool path-length=" + std::to_string(test.length));
    const std::string reported = emu::DevicePath(0);
    ASSERT_EQ(test.length, reported.size());

    UsbDeviceData device = GarbageRecord();
    EXPECT_EQ(test.expected, OpenUsbDevice(&device));
    EXPECT_EQ(test.expected == S_OK, device.isOpen != FALSE);
    // A path that does not fit is cut to 259 characters, and that cut
    // path is never opened.
    EXPECT_EQ(reported.substr(0, kDevicePathLength - 1), device.devicePath);
    // For 300 characters the record holds the first 259, isOpen is FALSE and initialize never
    // runs. Unlike the SearchFailure cases, the path is written here.
    EXPECT_EQ(test.expected == S_OK ? 1u : 0u, CountCalls(EMU_INITIALIZE));
    CloseUsbDevice(&device);
}

INSTANTIATE_TEST_SUITE_P(DeviceSearch, PathLength,
                         ::testing::Values(PathLengthCase{259, S_OK}, PathLengthCase{260, kPathTooLong},
                                           PathLengthCase{300, kPathTooLong}));

struct SearchFailureCase {
    const char* fault;
    HRESULT expected;
};

void PrintTo(const SearchFailureCase& test, std::ostream* os)
{
    *os << test.fault;
}

class SearchFailure : public EmulatorTestWithParam<SearchFailureCase> {};

TEST_P(SearchFailure, ReturnsTheFoldedErrorWithTheRecordClosedAndPathUntouched)
{
    // Each fault makes one SetupAPI step fail, so nothing is opened and the path stays as
    // GarbageRecord left it.
    LoadScenario(std::string("tool\nfault ") + GetParam().fault);
    UsbDeviceData device = GarbageRecord();
    EXPECT_EQ(GetParam().expected, OpenUsbDevice(&device));
    EXPECT_FALSE(device.isOpen);
    EXPECT_TRUE(PathUntouched(device));
    EXPECT_EQ(0u, CountCalls(EMU_INITIALIZE));
}

// Win32 codes are folded into HRESULTs with facility 7 and the code in the low 16 bits: error=8
// gives 0x80070008, 87 gives 0x80070057 and 31 gives 0x8007001F.
INSTANTIATE_TEST_SUITE_P(
    DeviceSearch, SearchFailure,
    ::testing::Values(
        // SetupAPI's own codes have the top bit set and pass unchanged.
        SearchFailureCase{"call=get-class-devs error=0xE000020B", static_cast<HRESULT>(0xE000020B)},
        SearchFailureCase{"call=get-class-devs error=8", static_cast<HRESULT>(0x80070008)},
        SearchFailureCase{"call=enum-interfaces error=0xE0000217", static_cast<HRESULT>(0xE0000217)},
        SearchFailureCase{"call=detail-size error=87", static_cast<HRESULT>(0x80070057)},
        SearchFailureCase{"call=detail-size error=0xE000020B", static_cast<HRESULT>(0xE000020B)},
        SearchFailureCase{"call=detail error=31", static_cast<HRESULT>(0x8007001F)},
        // A failure that leaves no error code must still read as failure.
        SearchFailureCase{"call=get-class-devs error=0", E_FAIL},
        SearchFailureCase{"call=enum-interfaces error=0", E_FAIL},
        SearchFailureCase{"call=detail-size error=0", E_FAIL},
        SearchFailureCase{"call=detail error=0", E_FAIL}));

TEST_F(DeviceSearch, ASizeQueryThatSucceedsStillLeadsToTheOpen)
{
    // A size query with no buffer normally fails while reporting the size. Here it succeeds, and
    // the open must not take that as an error.
    LoadScenario("tool\nfault call=detail-size succeed");
    UsbDeviceData device = GarbageRecord();
    ASSERT_EQ(S_OK, OpenUsbDevice(&device));
    EXPECT_EQ(emu::DevicePath(0), device.devicePath);
    CloseUsbDevice(&device);
}

struct OpenFailureCase {
    const char* scenario;
    HRESULT expected;
};

void PrintTo(const OpenFailureCase& test, std::ostream* os)
{
    *os << test.scenario;
}

class OpenFailure : public EmulatorTestWithParam<OpenFailureCase> {};

TEST_P(OpenFailure, LeavesTheRecordClosedAndNothingOpen)
{
    LoadScenario(GetParam().scenario);
    UsbDeviceData device = GarbageRecord();
    EXPECT_EQ(GetParam().expected, OpenUsbDevice(&device));
    EXPECT_FALSE(device.isOpen);
    // Closing a record whose open failed releases nothing.
    CloseUsbDevice(&device);
    // Zero frees: the failed open left nothing for close to release, despite the record's garbage
    // fields.
    EXPECT_EQ(0u, CountCalls(EMU_FREE));
}

// A directory path gives error 5 and a missing path gives error 2, both folded as in
// SearchFailure. An initialize failure with error 0 still reads as E_FAIL.
INSTANTIATE_TEST_SUITE_P(
    DeviceSearch, OpenFailure,
    ::testing::Values(OpenFailureCase{"tool path=directory", static_cast<HRESULT>(0x80070005)},
                      OpenFailureCase{"tool path=missing", static_cast<HRESULT>(0x80070002)},
                      // The file handle is closed after the error is taken.
                      OpenFailureCase{"tool\nfault call=initialize error=31", static_cast<HRESULT>(0x8007001F)},
                      OpenFailureCase{"tool\nfault call=initialize error=0xE0000219", static_cast<HRESULT>(0xE0000219)},
                      OpenFailureCase{"tool\nfault call=initialize error=0", E_FAIL}));
