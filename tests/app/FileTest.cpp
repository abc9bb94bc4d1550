// The framework's file class: what each open mode admits and does to the
// file, and that every failed transfer is raised.
#include "Framework.h"
#include "JobFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kReadImage = CFile::typeBinary | CFile::modeRead;  // 0x8000
// With create 0x1000, no-truncate 0x2000, read-write 0x2 and binary 0x8000 this comes to 0xB002;
// kRewrite below leaves out no-truncate and comes to 0x9002, as the flags test checks.
constexpr UINT kAppend = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::typeBinary;
constexpr UINT kRewrite = CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary;

std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Each test works through its own JobFolder member, which locates, writes and reads the files.
class FileClass : public testing::Test {
protected:
    JobFolder folder{"file"};

    // Whether another program could open the file now, for reading with
    // every kind of sharing.
    bool OthersAdmitted(const std::string& name) const
    {
        // Asks only for reading and offers every kind of sharing, so the open fails only when a
        // handle already open on the file refuses to share; that is how the tests spot an
        // exclusive open.
        HANDLE other = CreateFileA(folder.PathOf(name).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   0, nullptr);
        if (other == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(other);
        return true;
    }
};

TEST(FileFlags, HaveTheValuesStoredFilesAndCallersUse)
{
    EXPECT_EQ(0x8000u, kReadImage);
    EXPECT_EQ(0xB002u, kAppend);
    EXPECT_EQ(0x9002u, kRewrite);
}

TEST_F(FileClass, ReadModeNeedsAnExistingFileAndAdmitsNoOneElse)
{
    CStdioFile file;
    CFileException error;
    // Read mode never creates a file: the failed open reports ERROR_FILE_NOT_FOUND in the
    // exception object and leaves nothing behind.
    EXPECT_FALSE(file.Open(folder.PathOf("missing.bin").c_str(), kReadImage, &error));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, error.m_lOsError);
    EXPECT_FALSE(folder.Exists("missing.bin"));

    folder.Write("image.bin", std::string("firmware"));
    ASSERT_TRUE(file.Open(folder.PathOf("image.bin").c_str(), kReadImage));
    // The modes name no share flag, and the test expects that to keep others out until Close, as
    // the check after Close confirms.
    EXPECT_FALSE(OthersAdmitted("image.bin"));
    EXPECT_EQ(8u, file.GetLength());
    char read[8] = {};
    EXPECT_EQ(8u, file.Read(read, 8));
    EXPECT_EQ(0u, file.Read(read, 8)) << "at the end, a read delivers nothing";
    EXPECT_THROW(file.Write("x", 1), CFileException);
    file.Close();
    EXPECT_TRUE(OthersAdmitted("image.bin"));
    EXPECT_EQ("firmware", Text(folder.Read("image.bin")));
}

TEST_F(FileClass, AppendModeCreatesKeepsAndWritesAtTheEnd)
{
    {
        // This file is closed when the inner scope ends, before the second open; otherwise the
        // second open would meet an exclusive handle still held on the file.
        CStdioFile file;
        ASSERT_TRUE(file.Open(folder.PathOf("report.txt").c_str(), kAppend));
        file.Write("first ", 6);
    }
    CStdioFile file;
    ASSERT_TRUE(file.Open(folder.PathOf("report.txt").c_str(), kAppend));
    EXPECT_FALSE(OthersAdmitted("report.txt"));
    // Seeking back to the start does not change where the write lands: the expected content has
    // "second" after "first ", not over it.
    file.SeekToBegin();
    file.Write("second", 6);
    file.Close();
    EXPECT_EQ("first second", Text(folder.Read("report.txt")));
}

TEST_F(FileClass, RewriteModeEmptiesAnExistingFile)
{
    folder.Write("dump.bin", std::string(1000, 'x'));
    CStdioFile file;
    ASSERT_TRUE(file.Open(folder.PathOf("dump.bin").c_str(), kRewrite));
    // Without no-truncate, create empties the 1000-byte file as it opens, before anything is
    // written.
    EXPECT_EQ(0u, file.GetLength());
    EXPECT_FALSE(OthersAdmitted("dump.bin"));
    file.Write("new", 3);
    file.Close();
    EXPECT_EQ("new", Text(folder.Read("dump.bin")));
}

TEST_F(FileClass, OpenFailsWhileAnotherProgramHoldsTheFile)
{
    folder.Write("held.txt", std::string("kept"));
    // This handle shares reading and writing, yet every mode still fails with a sharing violation,
    // and the rewrite mode's failed open leaves the content intact.
    HANDLE other = CreateFileA(folder.PathOf("held.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, other);
    for (UINT flags : {kReadImage, kAppend, kRewrite}) {
        CStdioFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(folder.PathOf("held.txt").c_str(), flags, &error)) << std::hex << flags;
        EXPECT_EQ(ERROR_SHARING_VIOLATION, error.m_lOsError) << std::hex << flags;
    }
    CloseHandle(other);
    EXPECT_EQ("kept", Text(folder.Read("held.txt")));
}

TEST_F(FileClass, FailedTransfersAreRaisedWithTheSystemsError)
{
    folder.Write("data.bin", std::string("abc"));
    CFile writeOnly;
    // Opened for writing only, so the read below must fail, with the system's access-denied code
    // carried in the exception.
    ASSERT_TRUE(writeOnly.Open(folder.PathOf("data.bin").c_str(), CFile::modeWrite));
    char buffer[3];
    try {
        writeOnly.Read(buffer, 3);
        ADD_FAILURE() << "a read of a write-only file went through";
    } catch (const CFileException& error) {
        EXPECT_EQ(ERROR_ACCESS_DENIED, error.m_lOsError);
    }
    // A negative absolute position is refused by throwing.
    EXPECT_THROW(writeOnly.Seek(-1, CFile::begin), CFileException);
    writeOnly.Close();
    writeOnly.Close();  // closing twice does nothing
    EXPECT_THROW(writeOnly.GetLength(), CFileException);

    CFile full;
    // Writes to this path are expected to fail with ERROR_DISK_FULL, and Write must raise that
    // failure as an exception.
    ASSERT_TRUE(full.Open("Z:\\dev\\full", CFile::modeWrite));
    try {
        full.Write("abc", 3);
        ADD_FAILURE() << "a write to a full disk went through";
    } catch (const CFileException& error) {
        EXPECT_EQ(ERROR_DISK_FULL, error.m_lOsError);
    }
}

} // namespace
