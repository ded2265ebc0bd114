/*
 * Pins the byte layout that FontDataWriter produces. There are 256 records of 80 bytes: seven
 * int32 metrics, four floats, the glyph value and a 32-byte shader name, all little-endian. A
 * 68-byte trailer follows, holding a float glyph scale and a 64-byte name. Writing goes to a file
 * that appears at the target path only on commit(). Closing or destroying the writer without a
 * commit leaves any earlier file untouched and leaves nothing else behind.
 */
#include "fontdata/FontDataWriter.h"
#include "TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

// Gives the four little-endian bytes of a 32-bit value, lowest byte first, to compare against a
// field.
std::vector<uint8_t> le(uint32_t value)
{
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t offset, size_t size)
{
    // The offsets are cast to long so they can be added to vector iterators.
    return std::vector<uint8_t>(bytes.begin() + long(offset), bytes.begin() + long(offset + size));
}

TEST(FontDataWriterTest, WritesTheFixedLittleEndianLayout)
{
    test::TemporaryDirectory directory;
    const std::string path = directory / "fontImage_12.dat";
    GlyphRecord record;
    record.height = 14;
    record.top = -3;
    record.pitch = -1;
    record.xSkip = 9;
    record.imageWidth = 9;
    record.imageHeight = 14;
    record.s = 0.0625f;
    record.t = 0.125f;
    record.s2 = 0.09765625f;
    record.t2 = 0.1796875f;
    record.shaderName = "fonts/Serif_0_12.tga";
    GlyphRecord full = record;
    // "fonts/" plus 22 characters plus ".tga" is exactly 32 bytes, the full width of the field.
    full.shaderName = std::string("fonts/") + std::string(22, 'n') + ".tga";
    ASSERT_EQ(full.shaderName.size(), 32u);

    FontDataWriter writer;
    ASSERT_TRUE(writer.open(path));
    for (int code = 0; code < 256; ++code)
        writer.writeGlyphRecord(code == 255 ? full : record);
    writer.writeTrailer(1.0f, "fonts/fontImage_12");
    EXPECT_FALSE(test::exists(path)) << "nothing at the path before commit";
    ASSERT_TRUE(writer.commit());
    writer.close();

    const std::vector<uint8_t> bytes = test::readFile(path);
    ASSERT_EQ(bytes.size(), fontDataBytes);
    // 20548 is 256 records × 80 bytes plus 4 bytes of scale plus 64 bytes of name.
    ASSERT_EQ(fontDataBytes, 20548u);
    const std::vector<uint8_t> first = slice(bytes, 0, 80);
    EXPECT_EQ(slice(first, 0, 4), le(14));
    // -3 is stored as its two's complement.
    EXPECT_EQ(slice(first, 4, 4), (std::vector<uint8_t>{0xFD, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(slice(first, 8, 4), le(0));
    // A pitch of -1 shows up as all bits set.
    EXPECT_EQ(slice(first, 12, 4), le(0xFFFFFFFF));
    EXPECT_EQ(slice(first, 16, 4), le(9));
    EXPECT_EQ(slice(first, 20, 4), le(9));
    EXPECT_EQ(slice(first, 24, 4), le(14));
    EXPECT_EQ(slice(first, 28, 4), le(0x3D800000)); // 0.0625
    EXPECT_EQ(slice(first, 32, 4), le(0x3E000000)); // 0.125
    EXPECT_EQ(slice(first, 36, 4), le(0x3DC80000)); // 0.09765625
    EXPECT_EQ(slice(first, 40, 4), le(0x3E380000)); // 0.1796875
    // The glyph field sits at offset 44. It was never set, so it is 0.
    EXPECT_EQ(slice(first, 44, 4), le(0));
    // The 20-byte name is padded with zeros out to 32 bytes.
    std::vector<uint8_t> shader(32, 0);
    std::memcpy(shader.data(), "fonts/Serif_0_12.tga", 20);
    EXPECT_EQ(slice(first, 48, 32), shader);
    // Record 1 matches record 0 byte for byte, which shows the 80-byte stride.
    EXPECT_EQ(slice(bytes, 80, 80), first) << "record k starts at 80 k";
    // Record 255 starts at 20400, so its name field begins at 20448.
    const std::vector<uint8_t> fullField = slice(bytes, 255 * 80 + 48, 32);
    EXPECT_EQ(std::string(fullField.begin(), fullField.end()), full.shaderName) << "no terminator after 32 bytes";

    // These are the bytes of 1.0f in little-endian order, at 20480, right after the last record.
    EXPECT_EQ(slice(bytes, 20480, 4), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F}));
    std::vector<uint8_t> name(64, 0);
    std::memcpy(name.data(), "fonts/fontImage_12", 18);
    EXPECT_EQ(slice(bytes, 20484, 64), name);
}

// writeFixedString writes exactly the given width. Longer text is cut, shorter text is padded with
// zero bytes.
TEST(FontDataWriterTest, LongStringsAreCutToTheirField)
{
    test::TemporaryDirectory directory;
    FontDataWriter writer;
    ASSERT_TRUE(writer.open(directory / "f.dat"));
    writer.writeFixedString("abcdefgh", 4);
    writer.writeFixedString("xy", 4);
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(test::readFile(directory / "f.dat"), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'x', 'y', 0, 0}));
}

// An existing one-byte file must survive a writer that opens the same path and is destroyed
// without commit().
TEST(FontDataWriterTest, ClosingWithoutCommitKeepsTheEarlierFile)
{
    test::TemporaryDirectory directory;
    const std::string path = directory / "fontImage_12.dat";
    test::writeFile(path, {42});
    {
        FontDataWriter writer;
        ASSERT_TRUE(writer.open(path));
        // The writer goes out of scope here with no commit.
        writer.writeGlyphRecord(GlyphRecord{});
    }
    EXPECT_EQ(test::readFile(path), std::vector<uint8_t>{42});
    // Only the original file remains, so the uncommitted output was removed and not left beside
    // it.
    EXPECT_EQ(test::listDirectory(directory.path()), std::vector<std::string>{"fontImage_12.dat"});
}

TEST(FontDataWriterTest, OpenFailsWhenTheDirectoryIsMissing)
{
    test::TemporaryDirectory directory;
    FontDataWriter writer;
    EXPECT_FALSE(writer.open(directory / "missing/fontImage_12.dat"));
    // After a failed open, commit() also fails.
    EXPECT_FALSE(writer.commit());
}

} // namespace
} // namespace glyphkiln
