/*
 * Tests StagedFile, which writes a new file under a temporary name beside its path and puts it in
 * place on commit. The tests check that the old content stays until commit and that a destroyed,
 * uncommitted file leaves no temporary behind. They also check that bytes may go through the
 * descriptor, the stream or both, and that create fails where the directory is missing.
 */
#include "storage/StagedFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphkiln {
namespace {

TEST(StagedFileTest, AppearsAtItsPathOnlyWhenCommitted)
{
    test::TemporaryDirectory directory;
    const std::string path = directory / "file.bin";
    test::writeFile(path, {1, 2, 3});
    {
        StagedFile file(path);
        ASSERT_TRUE(file.create());
        std::fputs("new", file.stream());
        ASSERT_TRUE(file.finish());
        EXPECT_EQ(test::readFile(path), (std::vector<uint8_t>{1, 2, 3})) << "the old file is untouched until commit";
        // Two entries: the old file and the staged temporary, whose name is not checked here.
        EXPECT_EQ(test::listDirectory(directory.path()).size(), 2u);
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(test::readFile(path), (std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(test::listDirectory(directory.path()), std::vector<std::string>{"file.bin"});
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IRGRP, 0u) << "committed files get ordinary permissions";
}

TEST(StagedFileTest, AnUncommittedFileLeavesNothingBehind)
{
    test::TemporaryDirectory directory;
    const std::string path = directory / "file.bin";
    test::writeFile(path, {1, 2, 3});
    {
        StagedFile file(path);
        ASSERT_TRUE(file.create());
        // No finish or commit: leaving the block destroys the file while it is still partial.
        std::fputs("partial", file.stream());
    }
    EXPECT_EQ(test::readFile(path), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(test::listDirectory(directory.path()), std::vector<std::string>{"file.bin"});
}

// A writer may use the descriptor, the stream, or the descriptor first and
// then the stream, which is made only when asked for.
TEST(StagedFileTest, TakesBytesAtItsDescriptorAndItsStream)
{
    test::TemporaryDirectory directory;
    const std::string path = directory / "file.bin";
    const auto writeAtDescriptor = [](StagedFile& file) { return write(file.descriptor(), "ab", 2) == 2; };
    const auto writeToStream = [](StagedFile& file) { return std::fputs("cd", file.stream()) >= 0; };
    struct Case {
        bool descriptor, stream;
        const char* content;
    };
    // The path is reused, so each commit replaces the previous case's file and only file.bin
    // remains; the last case commits an empty file.
    for (const Case& c : {Case{true, false, "ab"}, Case{false, true, "cd"}, Case{true, true, "abcd"}, Case{false, false, ""}}) {
        SCOPED_TRACE(c.content);
        StagedFile file(path);
        EXPECT_EQ(file.descriptor(), -1);
        ASSERT_TRUE(file.create());
        EXPECT_GE(file.descriptor(), 0);
        ASSERT_TRUE(!c.descriptor || writeAtDescriptor(file));
        ASSERT_TRUE(!c.stream || writeToStream(file));
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(file.descriptor(), -1);
        const std::string content = c.content;
        EXPECT_EQ(test::readFile(path), std::vector<uint8_t>(content.begin(), content.end()));
    }
    EXPECT_EQ(test::listDirectory(directory.path()), std::vector<std::string>{"file.bin"});
}

TEST(StagedFileTest, CreateFailsInAMissingDirectory)
{
    test::TemporaryDirectory directory;
    StagedFile file(directory / "missing/file.bin");
    EXPECT_FALSE(file.create());
    // A commit after a failed create fails as well instead of producing a file.
    EXPECT_FALSE(file.commit());
}

} // namespace
} // namespace glyphkiln
