// The feedback on a disk that fills up while the dump is written. This
// program runs with a limit on the size of every file it writes, far below
// the dump's (see CMakeLists.txt), so the write fails as on a full disk
// whatever name the job writes under.
#include "FeedbackJobFixture.h"
#include "WholeFile.h"

#include <gtest/gtest.h>

namespace {

constexpr char kProbe[] = "probe.bin";

// Small enough to be written under the limit.
const Bytes kEarlierDump(4096, 0x11);

class FeedbackOnFullDisk : public FeedbackJobFixture {};

TEST_F(FeedbackOnFullDisk, LeavesTheEarlierDumpAndNoOtherFile)
{
    const Bytes area = AreaPattern();
    ASSERT_FALSE(WriteWholeFile(folder.PathOf(kProbe).c_str(), area.data(), kAreaSize))
        << "a file as large as the dump can be written: the launcher's limit is not in force";
    DeleteFileA(folder.PathOf(kProbe).c_str());

    LoadScenario("tool flash=0x1000000");
    StoreArea(kFlashSize, area);
    folder.Write(kDump, kEarlierDump);
    Run();

    ExpectEndedWith(texts::CannotOpen(folder.PathOf(kDump)), 96);
    EXPECT_EQ(kEarlierDump, folder.Read(kDump));
    EXPECT_EQ(std::vector<std::string>{kDump}, folder.List()) << "no note, and no temporary file left behind";
}

} // namespace
