/*
 * Tests that StagedFile writes to a separate file beside its target path and replaces the target
 * only on commit. The tests call create, write through stream, then finish and commit. Destroying
 * a StagedFile without a commit leaves only the old file.
 */
#include "output/StagedFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
        // Until commit the target still holds its old bytes.
        EXPECT_EQ(test::readFile(path), (std::vector<uint8_t>{1, 2, 3})) << "the old file is untouched until commit";
        // The second entry is the staged file beside the target.
        EXPECT_EQ(test::listDirectory(directory.path()).size(), 2u);
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(test::readFile(path), (std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(test::listDirectory(directory.path()), std::vector<std::string>{"file.bin"});
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // S_IRGRP is the group-read bit, which must be set on the committed file.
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
        std::fputs("partial", file.stream());
    }
    // Leaving scope without commit removed the staged file.
    EXPECT_EQ(test::readFile(path), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(test::listDirectory(directory.path()), std::vector<std::string>{"file.bin"});
}

TEST(StagedFileTest, CreateFailsInAMissingDirectory)
{
    test::TemporaryDirectory directory;
    StagedFile file(directory / "missing/file.bin");
    EXPECT_FALSE(file.create());
    // With no staged file created, commit fails as well.
    EXPECT_FALSE(file.commit());
}

} // namespace
} // namespace glyphkiln
