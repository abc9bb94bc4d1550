// The update as a user meets it: the images the tool receives, the dialog
// while it runs and after, and every way it can fail.
#include "ElapsedTime.h"
#include "Frames.h"
#include "ImageFile.h"
#include "JobTest.h"
#include "Jobs.h"
#include "WireBytes.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

Bytes Image(size_t length, uint8_t seed)
{
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + seed + i / 4096);
    return bytes;
}

const Bytes kCommonImage = Image(5000, 1);
const Bytes kKr210Image = Image(9000, 2);
const Bytes kKr530Image = Image(4096, 3);
const Bytes kKr210XsImage = Image(100, 4);
const Bytes kLibraryImage = Image(12000, 5);

const char kCommonPath[] = "bin\\McuCode.bin";
const char kLibraryPath[] = "bin\\ExtFlashDat.bin";

std::string ToolWithModel(int model)
{
    return "tool model=" + std::to_string(model) + "\n";
}

class UpdateJob : public JobTest {
protected:
    void WriteAllImages() const
    {
        folder.Write(kCommonPath, kCommonImage);
        folder.Write("bin\\KR210\\McuCode.bin", kKr210Image);
        folder.Write("bin\\KR530\\McuCode.bin", kKr530Image);
        folder.Write("bin\\KR210XS\\McuCode.bin", kKr210XsImage);
        folder.Write(kLibraryPath, kLibraryImage);
    }

    void Run() { UpgradeThreadProc(&dialog.Dialog()); }

    static std::vector<int> CommandCodes()
    {
        std::vector<int> codes;
        for (const emu::Event& command : Transfers(EMU_WRITE, EMU_ITEM_COMMAND))
            codes.push_back(command.code);
        return codes;
    }

    // True when the update ended as the user is told it completed: both
    // images in the tool, the finish sent last, the welcome text back.
    void ExpectCompleted(const Bytes& mainImage) const
    {
        EXPECT_EQ(mainImage, emu::ReceivedImage(0, CMD_MAIN_IMAGE));
        EXPECT_EQ(kLibraryImage, emu::ReceivedImage(0, CMD_LIBRARY_IMAGE));
        EXPECT_EQ(1u, EmuFinishCount(0));
        const auto codes = CommandCodes();
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(CMD_FINISH, codes.back()) << "the finish comes last";
        EXPECT_EQ(AllEnabled(texts::kWelcome, 100), State());
    }
};

struct ModelCase {
    const char* name;
    int model;
    const Bytes* sent;
};

void PrintTo(const ModelCase& value, std::ostream* out) { *out << value.name; }

class UpdateModel : public UpdateJob, public testing::WithParamInterface<ModelCase> {};

// Every image is present, so only the model decides which one goes.
TEST_P(UpdateModel, SendsTheModelsImageThenTheLibraryAndFinishes)
{
    LoadScenario(ToolWithModel(GetParam().model));
    WriteAllImages();
    Run();
    ExpectCompleted(*GetParam().sent);
    ASSERT_EQ(1u, Messages().size());
}

INSTANTIATE_TEST_SUITE_P(
    Models, UpdateModel,
    testing::Values(ModelCase{"KR210", 0x5265, &kKr210Image}, ModelCase{"KR530", 0x5750, &kKr530Image},
                    ModelCase{"KR210XS", 0x4605, &kKr210XsImage}, ModelCase{"Unknown", 0x1234, &kCommonImage},
                    ModelCase{"Zero", 0, &kCommonImage}),
    [](const testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

TEST_F(UpdateJob, ModelWithoutItsImageFallsBackToTheCommonOneSilently)
{
    LoadScenario(ToolWithModel(0x5750));
    WriteAllImages();
    DeleteFileA(folder.PathOf("bin\\KR530\\McuCode.bin").c_str());
    Run();
    ExpectCompleted(kCommonImage);
    EXPECT_EQ(1u, Messages().size()) << "only the completion message";
}

// The common image is not needed when the model's opens, even if another
// program holds it.
TEST_F(UpdateJob, ModelImageDoesNotNeedTheCommonOne)
{
    LoadScenario(ToolWithModel(0x5265));
    WriteAllImages();
    HANDLE held = CreateFileA(folder.PathOf(kCommonPath).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    Run();
    CloseHandle(held);
    ExpectCompleted(kKr210Image);
}

TEST_F(UpdateJob, CompletionMessageAndTheDialogWhileItIsUp)
{
    LoadScenario(ToolWithModel(0x5265));
    WriteAllImages();
    Run();
    const auto shown = ShownBoxes();
    ASSERT_EQ(1u, shown.size());
    EXPECT_TRUE(std::regex_match(shown[0].text, std::regex("update successful,It takes (0|[1-9][0-9]*)seconds\\.")))
        << shown[0].text;
    const DialogState whileUp{texts::kUpdatingLibrary, 100, false, true, false, false};
    EXPECT_EQ(whileUp, shown[0].state);
    EXPECT_EQ(AllEnabled(texts::kWelcome, 100), State());
}

// The job is held at its first bar position for a second, so the update
// takes longer than that; the seconds shown lie between what the hold took
// and what the whole run took, both measured here.
TEST_F(UpdateJob, CompletionMessageGivesTheSecondsTheUpdateTook)
{
    LoadScenario(ToolWithModel(0x5265));
    WriteAllImages();
    constexpr DWORD kHoldMs = 1000;
    bool held = false;
    DWORD heldFrom = 0;
    DWORD heldUntil = 0;
    // Runs on the dialog's thread while the job waits for its position.
    progress.OnPosition([&](int) {
        if (held)
            return;
        held = true;
        heldFrom = GetTickCount();
        do
            Sleep(10);
        while ((heldUntil = GetTickCount()) - heldFrom < kHoldMs);
    });
    const DWORD before = GetTickCount();
    Run();
    const DWORD after = GetTickCount();

    const auto messages = Messages();
    ASSERT_EQ(1u, messages.size());
    std::smatch seconds;
    ASSERT_TRUE(std::regex_match(messages[0], seconds, std::regex("update successful,It takes (-?[0-9]+)seconds\\.")))
        << messages[0];
    const long shown = std::stol(seconds[1]);
    EXPECT_GE(shown, static_cast<long>((heldUntil - heldFrom) / 1000)) << "the hold alone took that long";
    EXPECT_LE(shown, static_cast<long>((after - before) / 1000)) << "the whole run took no longer";
    ExpectCompleted(kKr210Image);
}

TEST_F(UpdateJob, BarFollowsBothImages)
{
    LoadScenario(ToolWithModel(0));
    folder.Write(kCommonPath, Image(5000, 1));
    folder.Write(kLibraryPath, Image(4096, 2));
    Run();
    // 0 at the start; 81 and 163 after the main image's two pages; 100 and
    // back to 0 between the images; 100 after the library's one page, and
    // 100 once it is written.
    EXPECT_EQ((std::vector<int>{0, 81, 163, 100, 0, 100, 100}), progress.Positions());
}

TEST_F(UpdateJob, EmptyImageAnnouncesNoPagesAndTheUpdateGoesOn)
{
    LoadScenario(ToolWithModel(0));
    folder.Write(kCommonPath, Bytes());
    folder.Write(kLibraryPath, kLibraryImage);
    Run();
    const auto commands = Transfers(EMU_WRITE, EMU_ITEM_COMMAND);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(WireFrame({0x55, 0xAA, 0x03, 0x00, 0x00}, 10, 0x02), commands[0].data);
    ExpectCompleted(Bytes());
}

struct FailureCase {
    const char* name;
    const char* scenario;
    std::vector<std::string> images;  // written: "main", "library"
    int mainPages;                    // pages of the main image
    std::vector<std::string> messages;
    const char* status;
    int bar;
    int mainPagesReceived;
};

void PrintTo(const FailureCase& value, std::ostream* out) { *out << value.name; }

class UpdateFailure : public UpdateJob, public testing::WithParamInterface<FailureCase> {};

TEST_P(UpdateFailure, ShowsItsMessagesAndStopsSending)
{
    const FailureCase& failure = GetParam();
    LoadScenario(failure.scenario);
    const Bytes mainImage = Image(static_cast<size_t>(failure.mainPages) * 4096, 9);
    for (const std::string& image : failure.images)
        folder.Write(image == "main" ? kCommonPath : kLibraryPath, image == "main" ? mainImage : kLibraryImage);
    Run();

    std::vector<std::string> expected;
    for (const std::string& message : failure.messages)
        expected.push_back(message == "main" ? texts::CannotOpen(folder.PathOf(kCommonPath))
                           : message == "library" ? texts::CannotOpen(folder.PathOf(kLibraryPath))
                                                  : message);
    EXPECT_EQ(expected, Messages());
    EXPECT_EQ(AllEnabled(failure.status, failure.bar), State());
    // While each box is up the buttons are still disabled.
    for (const Shown& box : ShownBoxes())
        EXPECT_FALSE(box.state.update || box.state.reviewPrint || box.state.feedback) << box.text;

    const Bytes received(mainImage.begin(), mainImage.begin() + failure.mainPagesReceived * 4096);
    EXPECT_EQ(received, emu::ReceivedImage(0, CMD_MAIN_IMAGE));
    EXPECT_EQ(0u, EmuFinishCount(0));
    // Nothing reaches the tool after the write that failed.
    const auto writes = emu::Calls(EMU_WRITE);
    for (size_t i = 0; i + 1 < writes.size(); ++i)
        EXPECT_TRUE(writes[i].result) << "a write after a failed one";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, UpdateFailure,
    testing::Values(
        FailureCase{"NoTool", "", {"main", "library"}, 1, {texts::kConnectFailed}, texts::kUpdatingMain, 0, 0},
        FailureCase{"NoImages", "tool", {}, 1, {"main"}, texts::kUpdatingMain, 0, 0},
        FailureCase{"MainDownloadFails", "tool\nfault call=write item=command code=0x01 page=1 error=31",
                    {"main", "library"}, 3, {texts::kConnectFailed, texts::kConnectFailed}, texts::kUpdatingMain,
                    33, 1},
        FailureCase{"MainStartFails", "tool\nfault call=write item=command code=0x03 error=31", {"main", "library"},
                    3, {texts::kConnectFailed, texts::kConnectFailed}, texts::kUpdatingMain, 0, 0},
        FailureCase{"NoLibraryImage", "tool", {"main"}, 2, {"library"}, texts::kUpdatingLibrary, 0, 2},
        FailureCase{"LibraryDownloadFails", "tool\nfault call=write item=command code=0x04 error=31",
                    {"main", "library"}, 2, {texts::kConnectFailed, texts::kConnectFailed},
                    texts::kUpdatingLibrary, 0, 2},
        FailureCase{"FinishFails", "tool\nfault call=write item=command code=0x02 error=31", {"main", "library"}, 2,
                    {texts::kConnectFailed, texts::kConnectFailed}, texts::kUpdatingLibrary, 100, 2}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(UpdateJob, NoToolOpensNoFile)
{
    LoadScenario("");
    WriteAllImages();
    // Held by another program: had the job opened it, it would have said so.
    HANDLE held = CreateFileA(folder.PathOf(kCommonPath).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    Run();
    CloseHandle(held);
    EXPECT_EQ(std::vector<std::string>{texts::kConnectFailed}, Messages());
}

// The tool is unplugged after each transfer of a small update in turn.
// Until the finish has been written the update fails with the connection
// message, from the command exchange and from the job; once the tool has
// taken the finish, the update did complete.
TEST_F(UpdateJob, UnpluggedAfterAnyTransferEndsCleanly)
{
    LoadScenario(ToolWithModel(0));
    folder.Write(kCommonPath, Image(4096, 1));
    folder.Write(kLibraryPath, Image(4096, 2));
    Run();
    const auto trace = emu::Trace();
    size_t transfers = 0;
    size_t finishWrite = 0;
    for (const emu::Event& event : trace) {
        if (event.call == EMU_WRITE || event.call == EMU_READ) {
            ++transfers;
            if (event.call == EMU_WRITE && event.code == CMD_FINISH)
                finishWrite = transfers;
        }
    }
    ASSERT_EQ(14u, transfers);

    for (size_t unplugAfter = 1; unplugAfter <= transfers; ++unplugAfter) {
        SCOPED_TRACE("unplugged after transfer " + std::to_string(unplugAfter));
        const size_t boxesBefore = Messages().size();
        LoadScenario(ToolWithModel(0) + "fault call=transfer nth=" + std::to_string(unplugAfter) + " unplug");
        Run();
        const auto messages = Messages();
        const std::vector<std::string> these(messages.begin() + static_cast<long>(boxesBefore), messages.end());
        ASSERT_EQ(unplugAfter < finishWrite ? 2u : 1u, these.size());
        if (unplugAfter < finishWrite) {
            EXPECT_EQ(texts::kConnectFailed, these[0]);
            EXPECT_EQ(texts::kConnectFailed, these[1]);
            EXPECT_EQ(0u, EmuFinishCount(0));
        } else {
            EXPECT_NE(std::string::npos, these[0].find("update successful")) << these[0];
            EXPECT_EQ(1u, EmuFinishCount(0));
        }
        const DialogState state = State();
        EXPECT_TRUE(state.update && state.exit && state.reviewPrint && state.feedback);
    }
}

// An image longer than a download can carry (65535 pages) is refused
// before anything of it is read or sent.
void MakeSparseFile(const std::string& path, LONGLONG length)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER end;
    end.QuadPart = length;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
}

TEST_F(UpdateJob, MainImageTooLongToSendIsRefusedUnsent)
{
    LoadScenario(ToolWithModel(0));
    folder.Write(kLibraryPath, kLibraryImage);
    folder.Write(kCommonPath, Bytes());
    MakeSparseFile(folder.PathOf(kCommonPath), 65535LL * 4096 + 1);
    Run();
    EXPECT_EQ(std::vector<std::string>{texts::CannotOpen(folder.PathOf(kCommonPath))}, Messages());
    EXPECT_EQ(AllEnabled(texts::kUpdatingMain, 0), State());
    EXPECT_EQ(0u, CountCalls(EMU_WRITE));
}

TEST_F(UpdateJob, LibraryImageTooLongToSendIsRefusedUnsent)
{
    LoadScenario(ToolWithModel(0));
    folder.Write(kCommonPath, kCommonImage);
    folder.Write(kLibraryPath, Bytes());
    MakeSparseFile(folder.PathOf(kLibraryPath), 1LL << 32);
    Run();
    EXPECT_EQ(std::vector<std::string>{texts::CannotOpen(folder.PathOf(kLibraryPath))}, Messages());
    EXPECT_EQ(AllEnabled(texts::kUpdatingLibrary, 0), State());
    EXPECT_EQ(kCommonImage, emu::ReceivedImage(0, CMD_MAIN_IMAGE));
    EXPECT_EQ((std::vector<int>{CMD_MAIN_IMAGE, CMD_PAGE_HEADER, CMD_PAGE_HEADER}), CommandCodes());
}

// An image whose read fails is not sent at all, not even in part.
TEST(ImageFile, ReadErrorLeavesNothingToSend)
{
    JobFolder folder("image");
    folder.Write("image.bin", Bytes(5000, 0xAB));
    CFile unreadable;
    ASSERT_TRUE(unreadable.Open(folder.PathOf("image.bin").c_str(), CFile::modeWrite));
    std::vector<uint8_t> image = {1, 2, 3};
    EXPECT_FALSE(ReadWholeImage(unreadable, image));
    EXPECT_TRUE(image.empty());
    unreadable.Close();

    CFile readable;
    ASSERT_TRUE(readable.Open(folder.PathOf("image.bin").c_str(), kImageOpenFlags));
    readable.Seek(100, CFile::begin);
    EXPECT_TRUE(ReadWholeImage(readable, image));
    EXPECT_EQ(Bytes(5000, 0xAB), image) << "read whole from the beginning";
}

struct ElapsedCase {
    uint32_t start;
    uint32_t end;
    int seconds;
};

void PrintTo(const ElapsedCase& value, std::ostream* out)
{
    *out << value.start << " to " << value.end;
}

class ElapsedSeconds : public testing::TestWithParam<ElapsedCase> {};

// The difference is taken modulo 2^32 and read as signed: from 2^31 ms
// (24.8 days, far beyond any update) on it reads as negative, the same as
// an end before the start, and is truncated toward zero like any other.
TEST_P(ElapsedSeconds, AreWholeSecondsAcrossATickWrap)
{
    EXPECT_EQ(GetParam().seconds, ElapsedWholeSeconds(GetParam().start, GetParam().end));
}

INSTANTIATE_TEST_SUITE_P(Ticks, ElapsedSeconds,
                         testing::Values(ElapsedCase{5000, 5999, 0}, ElapsedCase{1000, 62500, 61},
                                         ElapsedCase{0xFFFFF000u, 0x0000EA60u, 64},
                                         ElapsedCase{0xFFFFFFFFu, 0x000003E7u, 1}, ElapsedCase{42, 42, 0},
                                         ElapsedCase{0, 0x7FFFFFFFu, 2147483}, ElapsedCase{0, 0x80000000u, -2147483},
                                         ElapsedCase{0x80000000u, 0, -2147483}, ElapsedCase{5000, 3000, -2},
                                         ElapsedCase{5000, 4001, 0}, ElapsedCase{0x000003E8u, 0xFFFFFFFFu, -1}));

} // namespace
