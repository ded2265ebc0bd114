/*
 * Round-trips a full font data file: 256 records built by recordFor go through FontDataWriter,
 * then are read back with FontDataReader::read and compared field by field. It also checks that
 * the reader accepts only a file of exactly fontDataBytes, whatever the contents.
 */
#include "fontdata/FontDataReader.h"
#include "fontdata/FontDataWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

// A record whose every field differs from code to code, negative values included.
GlyphRecord recordFor(int code)
{
    GlyphRecord record;
    record.height = code;
    record.top = -code;
    record.bottom = code % 3;
    // Pitch runs from -3 to 3 as code % 7 goes from 0 to 6, so the signed fields carry negatives
    // as well as positives.
    record.pitch = -3 + code % 7;
    record.xSkip = code * 2;
    record.imageWidth = code + 1;
    record.imageHeight = code + 2;
    // Every float is a whole number over 256, so it is exact in a float and the EXPECT_EQ
    // comparisons can use exact equality.
    record.s = float(code) / 256.0f;
    record.t = float(255 - code) / 256.0f;
    record.s2 = float(code + 1) / 256.0f;
    record.t2 = 0.98046875f;
    record.glyph = uint32_t(code % 2);
    record.shaderName = "fonts/Page_" + std::to_string(code) + ".tga";
    return record;
}

// Each field is compared exactly. The SCOPED_TRACE tags any failure with the glyph code.
void expectSameRecord(const GlyphRecord& read, const GlyphRecord& written, int code)
{
    SCOPED_TRACE(code);
    EXPECT_EQ(read.height, written.height);
    EXPECT_EQ(read.top, written.top);
    EXPECT_EQ(read.bottom, written.bottom);
    EXPECT_EQ(read.pitch, written.pitch);
    EXPECT_EQ(read.xSkip, written.xSkip);
    EXPECT_EQ(read.imageWidth, written.imageWidth);
    EXPECT_EQ(read.imageHeight, written.imageHeight);
    EXPECT_EQ(read.s, written.s);
    EXPECT_EQ(read.t, written.t);
    EXPECT_EQ(read.s2, written.s2);
    EXPECT_EQ(read.t2, written.t2);
    EXPECT_EQ(read.glyph, written.glyph);
    EXPECT_EQ(read.shaderName, written.shaderName);
}

TEST(FontDataReaderTest, ReadsBackWhatTheWriterWrote)
{
    test::TemporaryDirectory directory;
    const std::string path = directory / "fontImage_24.dat";
    std::vector<GlyphRecord> written;
    for (int code = 0; code < 256; ++code)
        written.push_back(recordFor(code));
    written[200].shaderName = std::string("fonts/") + std::string(26, 'x'); // fills the field, no terminator
    // An empty name must come back empty, not as padding.
    written[201].shaderName.clear();

    FontDataWriter writer;
    ASSERT_TRUE(writer.open(path));
    for (const GlyphRecord& record : written)
        writer.writeGlyphRecord(record);
    // The trailer follows the 256 records and holds the glyph scale and the font name.
    writer.writeTrailer(2.0f, "fonts/fontImage_24");
    // The file exists at path only after commit(), so the commit has to come before the read.
    ASSERT_TRUE(writer.commit());
    writer.close();

    FontData data;
    ASSERT_TRUE(FontDataReader::read(path, data));
    for (int code = 0; code < 256; ++code)
        expectSameRecord(data.glyphs[size_t(code)], written[size_t(code)], code);
    // "fonts/" plus 26 characters is 32 bytes, which equals shaderNameBytes. The reader must stop
    // at the end of the field, not look for a terminator.
    EXPECT_EQ(data.glyphs[200].shaderName.size(), shaderNameBytes);
    EXPECT_EQ(data.glyphScale, 2.0f);
    EXPECT_EQ(data.name, "fonts/fontImage_24");
}

TEST(FontDataReaderTest, RefusesAnyOtherLength)
{
    test::TemporaryDirectory directory;
    FontData data;
    // The rejected sizes are an empty file and sizes one byte short of and one byte over the fixed
    // length.
    for (size_t size : {size_t(0), fontDataBytes - 1, fontDataBytes + 1}) {
        test::writeFile(directory / "f.dat", std::vector<uint8_t>(size, 0));
        EXPECT_FALSE(FontDataReader::read(directory / "f.dat", data)) << size;
    }
    EXPECT_FALSE(FontDataReader::read(directory / "missing.dat", data));
    // A zero-filled file of the exact length is accepted, so length is the only check this test
    // relies on.
    test::writeFile(directory / "f.dat", std::vector<uint8_t>(fontDataBytes, 0));
    EXPECT_TRUE(FontDataReader::read(directory / "f.dat", data));
}

} // namespace
} // namespace glyphkiln
