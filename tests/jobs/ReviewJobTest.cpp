// The review as a user meets it: the report it appends from the records
// in the emulated tool, and every way it can fail.
#include "JobTest.h"
#include "Jobs.h"
#include "StoredRecords.h"
#include "WireBytes.h"

#include <gtest/gtest.h>

namespace {

// The report the job appends to, opened in the test folder; every check on it reads the whole file
// back.
const char kReport[] = "Review & Print.txt";

// Eleven fixed characters and six digits make the 17 of a VIN, and the buffer holds one more for
// the terminating zero: Vin(3) gives "WVWZZZ1JZXW000003". A number of more than six digits is cut
// to fit.
std::string Vin(int number)
{
    char vin[18];
    std::snprintf(vin, sizeof(vin), "WVWZZZ1JZXW%06d", number);
    return vin;
}

// Each test starts from a tool with a flash of 0x1000000 bytes. Tests that need faults or another
// flash load their own scenario on top.
class ReviewJob : public JobTest {
protected:
    explicit ReviewJob(const std::string& folderPath = "") : JobTest(folderPath) {}

    void SetUp() override
    {
        JobTest::SetUp();
        LoadScenario("tool flash=0x1000000");
    }

    // The job runs on the test's own thread, so its boxes, dialog state and report are all there
    // once Run returns.
    void Run() { ReviewPrintThreadProc(&dialog.Dialog()); }

    // The bytes go into the string as they are, so zero bytes and bytes above 0x7F in a VIN
    // compare exactly.
    std::string Report() const
    {
        const Bytes bytes = folder.Read(kReport);
        return std::string(bytes.begin(), bytes.end());
    }

    // A review that succeeds shows no box and leaves every button enabled under the welcome text,
    // with the bar at 100.
    void ExpectCompleted() const
    {
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(AllEnabled(texts::kWelcome, 100), State());
    }
};

// Pages 0 to 29 get keys 0 to 29, so the report keeps reading order and numbers the blocks 1 to
// 30.
TEST_F(ReviewJob, ThirtyRecordsAreNumberedOneToThirty)
{
    std::string expected;
    for (unsigned page = 0; page < 30; ++page) {
        StoreRecordPage(page, RecordPage(page, Vin(page)));
        expected += ReportBlock(page + 1, Vin(page));
    }
    Run();
    EXPECT_EQ(expected, Report());
    ExpectCompleted();
}

// Only three of the thirty pages hold records. Their keys 1, 2 and 3 also give the order in which
// the report lists them.
TEST_F(ReviewJob, RecordsAnywhereInTheAreaAreFound)
{
    StoreRecordPage(3, RecordPage(1, Vin(3)));
    StoreRecordPage(17, RecordPage(2, Vin(17)));
    StoreRecordPage(29, RecordPage(3, Vin(29)));
    // Just outside the area on either side: not read.
    EmuWriteFlash(0, kRecordBase - 4096, RecordPage(0, Vin(100)).data(), 4096);
    EmuWriteFlash(0, kRecordBase + 30 * 4096, RecordPage(0, Vin(101)).data(), 4096);
    Run();
    EXPECT_EQ(ReportBlock(1, Vin(3)) + ReportBlock(2, Vin(17)) + ReportBlock(3, Vin(29)), Report());
    ExpectCompleted();
}

// Only the eight signature bytes decide, case included.
TEST_F(ReviewJob, PagesWithoutTheSignatureArePassedOver)
{
    // Each one differs from "VELMORAX" in one way only: lower case, one letter's case, a first
    // letter, a trailing space, or a zero for an O.
    const char* const notSignatures[] = {"velmorax", "VELMORAx", "XELMORAX", "VELMORA ", "VELM0RAX"};
    unsigned page = 0;
    for (const char* other : notSignatures) {
        Bytes bytes = RecordPage(0, Vin(page));
        std::copy(other, other + 8, bytes.begin());
        StoreRecordPage(page++, bytes);
    }
    // A page that is all zeros but for the signature still counts as a record. Its VIN is reported
    // as 17 zero bytes, and it is the only block, since the five pages before it are skipped.
    Bytes strange(4096, 0x00);
    const std::string signature = "VELMORAX";
    std::copy(signature.begin(), signature.end(), strange.begin());
    StoreRecordPage(page, strange);
    Run();
    EXPECT_EQ(ReportBlock(1, std::string(17, '\0')), Report());
}

TEST_F(ReviewJob, CodesAndTextsAsStored)
{
    // The expected codes show how two code bytes become one: the top two bits of the first byte
    // pick P, C, B or U, and the rest is printed in hex. 0x41 0x23 gives C0123, and 0xFF 0xFF
    // gives U3FFF. An empty text leaves the code and one space.
    StoreRecordPage(0, RecordPage(7, Vin(1),
                                  {{0x03, 0x01, "Cylinder 1 Misfire Detected"},
                                   {0x41, 0x23, "Traction Control"},
                                   {0x8A, 0xBC, "Body"},
                                   {0xC1, 0x00, "Lost Communication With ECM/PCM A"},
                                   {0xFF, 0xFF, ""}}));
    Run();
    EXPECT_EQ(ReportBlock(1, Vin(1),
                          {"P0301 Cylinder 1 Misfire Detected", "C0123 Traction Control", "B0ABC Body",
                           "U0100 Lost Communication With ECM/PCM A", "U3FFF "}),
              Report());
}

// Entry 40 01 06 00 03 01 00 00: a 5-byte text at offset 0x140; the high
// bits of the second byte are not part of the offset.
TEST_F(ReviewJob, EntryFieldsAsTheToolWritesThem)
{
    Bytes page = RecordPage(0, Vin(1));
    // Byte 30 holds the record's entry count. The entries start at byte 32, eight bytes each.
    page[30] = 2;
    const uint8_t entries[] = {0x40, 0x01, 0x06, 0x00, 0x03, 0x01, 0x00, 0x00,
                               0x40, 0xF1, 0x01, 0x00, 0x43, 0x21, 0x00, 0x00};
    std::copy(std::begin(entries), std::end(entries), page.begin() + 32);
    const std::string text = "Abcde";
    std::copy(text.begin(), text.end(), page.begin() + 0x140);
    StoreRecordPage(0, page);
    Run();
    // The second entry's length of 1 gives an empty text, while the first's 6 gives the five
    // characters "Abcde".
    EXPECT_EQ(ReportBlock(1, Vin(1), {"P0301 Abcde", "C0321 "}), Report());
}

struct SortCase {
    const char* name;
    std::vector<uint32_t> keys;       // in reading order; record i has VIN i
    std::vector<int> reportedOrder;   // the records' reading places
};

void PrintTo(const SortCase& value, std::ostream* out) { *out << value.name; }

class ReviewOrder : public ReviewJob, public testing::WithParamInterface<SortCase> {};

// Keys are compared as unsigned 32-bit values. In "Unsigned" the keys 0, 0x7FFFFFFF, 0x80000000
// and 0xFFFFFFFF belong to records 3, 1, 0 and 2, which is their place in the report. Records with
// equal keys come in the order that each case lists.
TEST_P(ReviewOrder, ListsRecordsByKeyAsTheReportAlwaysHas)
{
    for (size_t i = 0; i < GetParam().keys.size(); ++i)
        StoreRecordPage(static_cast<unsigned>(i), RecordPage(GetParam().keys[i], Vin(static_cast<int>(i))));
    Run();
    std::string expected;
    unsigned place = 0;
    for (int record : GetParam().reportedOrder)
        expected += ReportBlock(++place, Vin(record));
    EXPECT_EQ(expected, Report());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReviewOrder,
    testing::Values(SortCase{"TwoTwoOne", {2, 2, 1}, {2, 1, 0}}, SortCase{"TwoOneTwo", {2, 1, 2}, {1, 0, 2}},
                    SortCase{"ThreeOneThreeTwo", {3, 1, 3, 2}, {1, 3, 2, 0}},
                    SortCase{"Unsigned", {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0}, {3, 1, 0, 2}}),
    [](const testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

// The page 6 record has key 0, so it comes before the page 4 record. Each run numbers its blocks
// from 1 again and leaves the text already in the file.
TEST_F(ReviewJob, SecondRunAppendsAfterTheFirst)
{
    folder.Write(kReport, std::string("kept from before\r\n"));
    StoreRecordPage(4, RecordPage(1, Vin(4)));
    StoreRecordPage(6, RecordPage(0, Vin(6)));
    Run();
    Run();
    const std::string run = ReportBlock(1, Vin(6)) + ReportBlock(2, Vin(4));
    EXPECT_EQ("kept from before\r\n" + run + run, Report());
}

TEST_F(ReviewJob, VinBytesAreWrittenUnchanged)
{
    // The length of 17 is given because the leading zero byte would otherwise end the string. Tab,
    // CR, LF and multibyte characters must all reach the report unchanged.
    const std::string vin("\x00\xFF\x80\x7F\tVIN\r\n\xE4\xB8\xAD\x01\x02\x03\x04\x05", 17);
    StoreRecordPage(0, RecordPage(0, vin));
    Run();
    EXPECT_EQ(ReportBlock(1, vin), Report());
}

// A data frame that never comes must not pass the page before it off as
// this one: the record would be reported twice.
TEST_F(ReviewJob, PageWhoseDataNeverComesIsNotTakenForThePageBefore)
{
    // The bulk reads go to pages 0, 1 and 2 in turn, so the third read, the one that never ends,
    // is page 2's. Only page 1's record may be reported.
    LoadScenario("tool flash=0x1000000\nfault call=read pipe=bulk-in nth=3 never");
    StoreRecordPage(1, RecordPage(0, Vin(1)));
    StoreRecordPage(2, RecordPage(0, Vin(2)));
    Run();
    EXPECT_EQ(ReportBlock(1, Vin(1)), Report());
}

// Records come from the tool: sizes that reach past the record, counts
// past two digits and blocks of any length still give a readable report,
// and the next record is reported as usual.
TEST_F(ReviewJob, RecordsThatOverreachAreClippedAtTheirEnd)
{
    Bytes page = RecordPage(0, Vin(1));
    // 100 entries need three digits where the block's count field normally has two.
    page[30] = 100;
    for (size_t k = 0; k < 100; ++k) {
        // Each text runs from 0xF00 to the record's end: 256 bytes.
        const uint8_t entry[8] = {0x00, 0x0F, static_cast<uint8_t>(k == 0 ? 0 : 0x10), 0x30, 0x03, 0x01, 0, 0};
        std::copy(entry, entry + 8, page.begin() + 32 + 8 * k);
    }
    for (size_t i = 0xF00; i < 4096; ++i)
        page[i] = static_cast<uint8_t>('a' + i % 26);
    StoreRecordPage(0, page);
    StoreRecordPage(1, RecordPage(1, Vin(2), {{0x03, 0x01, "Misfire"}}));
    Run();

    const std::string tail(page.begin() + 0xF00, page.end());
    std::string first = ReportBlock(1, Vin(1));
    // "DTCNUMBER: 00" is 13 characters, the count field of a block with no entries. It becomes the
    // three-digit count.
    first.replace(first.find("DTCNUMBER: 00"), 13, "DTCNUMBER: 100");
    for (int k = 0; k < 100; ++k)
        first += "\tP0301 " + tail + "\r\n\r\n";
    // The first block alone is longer than 8192 bytes.
    ASSERT_GT(first.size(), 8192u);
    EXPECT_EQ(first + ReportBlock(2, Vin(2), {"P0301 Misfire"}), Report());
    ExpectCompleted();
}

struct FailureCase {
    const char* name;
    const char* scenario;
    bool records;
    const char* message;
};

void PrintTo(const FailureCase& value, std::ostream* out) { *out << value.name; }

class ReviewFailure : public ReviewJob, public testing::WithParamInterface<FailureCase> {};

TEST_P(ReviewFailure, ShowsItsMessageAndLeavesTheReport)
{
    LoadScenario(GetParam().scenario);
    if (GetParam().records) {
        for (unsigned page = 0; page < 30; page += 3)
            StoreRecordPage(page, RecordPage(page, Vin(page)));
    }
    folder.Write(kReport, std::string("earlier runs\r\n"));
    Run();
    EXPECT_EQ(std::vector<std::string>{GetParam().message}, Messages());
    // A review that fails leaves the buttons enabled but keeps the reading text, with the bar at
    // 0.
    EXPECT_EQ(AllEnabled(texts::kReadingFlash, 0), State());
    EXPECT_EQ("earlier runs\r\n", Report());
}

// The page-reading commands have code 0x06, and nth counts them from 1. So nth=11 refuses the
// eleventh read, which is page 10, with records stored on pages before and after it.
INSTANTIATE_TEST_SUITE_P(
    Failures, ReviewFailure,
    testing::Values(FailureCase{"NoTool", "", false, texts::kConnectFailed},
                    FailureCase{"SilentTool", "tool flash=0x1000000\nfault item=command silent", false,
                                texts::kConnectFailed},
                    FailureCase{"PageTenRefused", "tool flash=0x1000000\nfault item=command code=0x06 nth=11 reply-code=0x7F",
                                true, texts::kConnectFailed},
                    FailureCase{"NoRecords", "tool flash=0x1000000", false, texts::kNoRecords}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

struct RefusedPageCase {
    const char* name;
    const char* fault;
    uint32_t pagesAsked;  // read-page commands the tool took
};

void PrintTo(const RefusedPageCase& value, std::ostream* out) { *out << value.name; }

class ReviewRefusedPage : public ReviewJob, public testing::WithParamInterface<RefusedPageCase> {};

// Records lie on both sides of the page that fails: the job asks for no
// page after it, and what it found before it goes nowhere.
TEST_P(ReviewRefusedPage, StopsReadingAtThatPage)
{
    LoadScenario(std::string("tool flash=0x1000000\n") + GetParam().fault);
    for (unsigned page = 0; page < 30; page += 3)
        StoreRecordPage(page, RecordPage(page, Vin(page)));
    folder.Write(kReport, std::string("earlier runs\r\n"));
    Run();
    // A write error on the 21st command means the tool took only 20 of them, so the failed page is
    // not counted as asked.
    EXPECT_EQ(AreaPageAddresses(kRecordBase, GetParam().pagesAsked), AskedAddresses());
    EXPECT_EQ(std::vector<std::string>{texts::kConnectFailed}, Messages());
    EXPECT_EQ("earlier runs\r\n", Report());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ReviewRefusedPage,
    testing::Values(RefusedPageCase{"RefusedAtPage0", "fault item=command code=0x06 nth=1 reply-code=0x7F", 1},
                    RefusedPageCase{"RefusedAtPage10", "fault item=command code=0x06 nth=11 reply-code=0x7F", 11},
                    RefusedPageCase{"UnansweredAtPage10", "fault item=command code=0x06 nth=11 silent", 11},
                    RefusedPageCase{"NotTakenAtPage20", "fault call=write item=command code=0x06 nth=21 error=31", 20}),
    [](const testing::TestParamInfo<RefusedPageCase>& info) { return std::string(info.param.name); });

TEST_F(ReviewJob, PagesAreReadFromTheRecordBase)
{
    // Per the comment below, the record area starts 0x30000 below the end of the flash. With a
    // flash of 0x20000 that start wraps in 32 bits.
    LoadScenario("tool flash=0x20000 size-reply=yes");
    Run();
    // 0x20000 - 0x30000 wraps to 0xFFFF0000: the first page requested.
    const auto commands = emu::Calls(EMU_WRITE);
    std::vector<uint32_t> addresses;
    for (const emu::Event& command : commands)
        if (command.code == 0x06 && command.data.size() >= 7)
            addresses.push_back(command.data[3] | command.data[4] << 8 | command.data[5] << 16 |
                                static_cast<uint32_t>(command.data[6]) << 24);
    ASSERT_EQ(30u, addresses.size());
    EXPECT_EQ(0xFFFF0000u, addresses.front());
    // In 32 bits this sum wraps again, to 0xD000.
    EXPECT_EQ(0xFFFF0000u + 29 * 4096, addresses.back());
}

TEST_F(ReviewJob, ReportHeldByAnotherProgramIsLeftAlone)
{
    StoreRecordPage(0, RecordPage(0, Vin(1)));
    folder.Write(kReport, std::string("earlier runs\r\n"));
    // The handle stays open for the whole run and closes only after it, so the job meets the
    // report while this handle holds it.
    HANDLE held = CreateFileA(folder.PathOf(kReport).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    Run();
    CloseHandle(held);
    EXPECT_EQ(std::vector<std::string>{texts::CannotOpen(folder.PathOf(kReport))}, Messages());
    EXPECT_EQ(AllEnabled(texts::kReadingFlash, 0), State());
    EXPECT_EQ("earlier runs\r\n", Report());
    // This file appears in the folder only when Notepad is started.
    EXPECT_FALSE(folder.Exists("notepad-command-line.txt")) << "Notepad was started";
}

// A report that opens but takes no bytes (its disk is full): the user is
// told, Notepad is not started, and the job ends as when it cannot open.
class ReviewOnFullDisk : public ReviewJob {
protected:
    ReviewOnFullDisk() : ReviewJob(WindowsPath(DISK_FULL_DIR "/review")) {}
};

// Here the report opens, but its write takes no bytes. The user sees the same box and dialog state
// as when the report cannot be opened.
TEST_F(ReviewOnFullDisk, FailedWriteIsReported)
{
    StoreRecordPage(0, RecordPage(0, Vin(1)));
    Run();
    EXPECT_EQ(std::vector<std::string>{texts::CannotOpen(folder.PathOf(kReport))}, Messages());
    EXPECT_EQ(AllEnabled(texts::kReadingFlash, 0), State());
    EXPECT_FALSE(folder.Exists("notepad-command-line.txt")) << "Notepad was started";
}

} // namespace
