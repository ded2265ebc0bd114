/*
 * Tests PackageTransaction on files in a temporary directory. A commit replaces, adds and removes
 * together, and a failing commit reports the path and whether it was a removal, leaving the
 * directory exactly as before. The fixture writes three earlier files and stages new ones as
 * complete StagedFiles, which the transaction takes by reference. A last test pins which names
 * isTemporaryFileName accepts, and checks that removeLeftoverTemporaries deletes exactly those,
 * including whole staging trees and links but not what the links point to.
 */
#include "storage/PackageTransaction.h"
#include "TestSupport.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace glyphkiln {
namespace {

using Files = std::map<std::string, std::string>;

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Every entry of a directory with the content of its regular files.
Files contentOf(const std::string& directory)
{
    Files files;
    for (const std::string& name : test::listDirectory(directory)) {
        // Directories map to "(directory)", so a comparison also notices one being removed or
        // replaced by a file.
        if (std::filesystem::is_directory(directory + "/" + name)) {
            files[name] = "(directory)";
            continue;
        }
        const std::vector<uint8_t> bytes = test::readFile(directory + "/" + name);
        files[name] = std::string(bytes.begin(), bytes.end());
    }
    return files;
}

// An earlier package: a font-data file, a page and a stale page.
class PackageTransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& [name, text] : earlier)
            test::writeFile(directory / name, bytesOf(text));
    }

    // A staged file with `text`, complete on disk.
    StagedFile& stage(const std::string& name, const std::string& text)
    {
        // A deque keeps earlier elements in place as more are added, so the StagedFile references
        // handed to a transaction stay valid.
        staged.emplace_back(directory / name);
        EXPECT_TRUE(staged.back().create());
        std::fputs(text.c_str(), staged.back().stream());
        EXPECT_TRUE(staged.back().finish());
        return staged.back();
    }

    const Files earlier = {{"a.dat", "old a"}, {"b.tga", "old b"}, {"stale.dds", "old stale"}};
    test::TemporaryDirectory directory;
    std::deque<StagedFile> staged;
};

TEST_F(PackageTransactionTest, ReplacesAddsAndRemovesTogether)
{
    PackageTransaction transaction;
    transaction.replace(stage("a.dat", "new a"));
    transaction.replace(stage("c.tga", "new c"));
    transaction.remove(directory / "stale.dds");
    ASSERT_TRUE(transaction.commit());
    EXPECT_EQ(transaction.failedPath(), "");
    // b.tga, which the transaction never named, must be unchanged, and stale.dds gone.
    EXPECT_EQ(contentOf(directory.path()), (Files{{"a.dat", "new a"}, {"b.tga", "old b"}, {"c.tga", "new c"}}));
}

// Whether the check finds the fault before anything moved, or moving in fails
// halfway, every earlier file is back as it was and nothing else is left.
TEST_F(PackageTransactionTest, AnyFailureLeavesEveryEarlierFileAndNoTemporaryOne)
{
    struct Case {
        std::string label;
        std::string failing;
        bool removal;
    };
    const std::vector<Case> cases = {
        {"a directory where a page goes", "d.tga", false},
        {"a directory where a stale page was", "gone.dds", true},
        {"a staged file lost before it was moved in", "b.tga", false},
    };
    // These directories exist before the snapshot is taken, so each must still be there after
    // every failed commit.
    std::filesystem::create_directory(directory / "d.tga");
    std::filesystem::create_directory(directory / "gone.dds");
    Files before = contentOf(directory.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PackageTransaction transaction;
        transaction.replace(stage("a.dat", "new a"));
        transaction.replace(stage("c.tga", "new c"));
        transaction.remove(directory / "stale.dds");
        if (c.failing == "d.tga")
            transaction.replace(stage("d.tga", "new d"));
        if (c.failing == "gone.dds")
            transaction.remove(directory / "gone.dds");
        if (c.failing == "b.tga") {
            transaction.replace(stage("b.tga", "new b"));
            // Deleting the staged temporary means its move cannot succeed, even though staging
            // reported the file complete.
            std::remove(staged.back().temporaryPath().c_str());
        }
        EXPECT_FALSE(transaction.commit());
        // For the directories the failed path is the target itself; for the lost staged file it is
        // b.tga's final path, not its temporary one.
        EXPECT_EQ(transaction.failedPath(), directory / c.failing);
        EXPECT_EQ(transaction.failedRemoval(), c.removal);
        // The staged files are destroyed before the comparison, so the snapshot also covers
        // whatever they would leave behind, and every case starts again from `before`.
        staged.clear();
        EXPECT_EQ(contentOf(directory.path()), before);
    }
}

// Only names with the tool's marker count, whoever else names files like
// temporary files; a staging tree goes whole, and a link goes, not its target.
TEST(TemporaryFileTest, OnlyTheToolsOwnNamingPatternCountsAsLeftOver)
{
    // By these cases a temporary name is a dot, a non-empty file name, ".glyphkiln-" and exactly
    // six letters or digits; five characters, a '-' among the six, no leading dot, no file name or
    // no marker each fail.
    const std::vector<std::pair<std::string, bool>> names = {
        {".fontImage_12.dat.glyphkiln-Ab12Cd", true}, {".Font_0_12.tga.glyphkiln-zzzzzz", true},
        {".x.pk4.glyphkiln-000000", true},            {"fontImage_12.dat", false},
        {".fontImage_12.dat.Ab12Cd", false},          {".a.tga.zzzzzz", false},
        {".fontImage_12.dat.glyphkiln-Ab12C", false}, {".a.tga.glyphkiln-Ab-2Cd", false},
        {"a.tga.glyphkiln-Ab12Cd", false},            {".glyphkiln-Ab12Cd", false},
        {"x.pk4.Ab12Cd", false},                      {".glyphkiln.lock", false},
    };
    test::TemporaryDirectory directory;
    test::TemporaryDirectory elsewhere;
    test::writeFile(elsewhere / "kept", {'k'});
    for (const auto& [name, temporary] : names) {
        EXPECT_EQ(isTemporaryFileName(name), temporary) << name;
        // Every name is also written as a file, so the removal below can be checked name by name.
        test::writeFile(directory / name, {'x'});
    }
    const std::string tree = directory / ".y.pk4.glyphkiln-Tr33Ab";
    std::filesystem::create_directories(tree + "/fonts/english");
    test::writeFile(tree + "/fonts/english/fontImage_12.dat", {'x'});
    // A link to a directory under a matching name; removal must delete the link without following
    // it into elsewhere.
    std::filesystem::create_directory_symlink(elsewhere.path(), directory / ".z.pk4.glyphkiln-L1nkAb");
    removeLeftoverTemporaries(directory.path());
    for (const auto& [name, temporary] : names)
        EXPECT_EQ(test::exists(directory / name), !temporary) << name;
    EXPECT_FALSE(test::exists(tree));
    EXPECT_FALSE(std::filesystem::is_symlink(directory / ".z.pk4.glyphkiln-L1nkAb"));
    EXPECT_EQ(test::readFile(elsewhere / "kept"), std::vector<uint8_t>{'k'}) << "a link's target stays";
}

} // namespace
} // namespace glyphkiln
