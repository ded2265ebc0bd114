/*
 * Reads font-data files back through FontDataReader into the test's FontData, and makes a damaged
 * copy of DejaVu Sans by patching one glyph's outline in its glyf table, which it finds through
 * the TrueType table directory.
 */
#include "Package.h"

#include "glyph/FontEngine.h"
#include "fontdata/FontDataReader.h"

namespace glyphkiln::test {

namespace {

// Reads `bytes` bytes at `offset` as an unsigned big-endian number: {0x01, 0x02} gives 258.
uint32_t bigEndian(const std::vector<uint8_t>& b, size_t offset, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | b[offset + size_t(i)];
    return value;
}

} // namespace

std::vector<uint8_t> FontData::recordBytes(int32_t code) const
{
    // Record `code` fills bytes code*80 up to code*80+80; 'A' (65) spans 5200 to 5280.
    return std::vector<uint8_t>(bytes.begin() + code * 80, bytes.begin() + code * 80 + 80);
}

FontData readFontData(const std::string& path)
{
    FontData data;
    data.bytes = readFile(path);
    glyphkiln::FontData parsed;
    data.complete = FontDataReader::parse(data.bytes, parsed);
    // When parsing fails, only the raw bytes are filled and the records keep their defaults.
    if (!data.complete)
        return data;
    data.records = parsed.glyphs;
    data.glyphScale = parsed.glyphScale;
    data.name = parsed.name;
    return data;
}

std::string fontWithBrokenGlyph(const TemporaryDirectory& directory, char character)
{
    FontEngine engine;
    auto face = engine.openFace(dejaVuSans);
    const uint32_t glyph = face->getGlyphIndex(character);

    std::vector<uint8_t> font = readFile(dejaVuSans);
    size_t loca = 0, glyf = 0, head = 0;
    // The sfnt header holds the table count at byte 4; 16-byte table records start at byte 12,
    // with the tag first and the table offset at +8.
    const uint32_t tables = bigEndian(font, 4, 2);
    for (uint32_t i = 0; i < tables; ++i) {
        const size_t entry = 12 + 16 * size_t(i);
        const std::string tag(font.begin() + long(entry), font.begin() + long(entry + 4));
        const size_t offset = bigEndian(font, entry + 8, 4);
        if (tag == "loca")
            loca = offset;
        if (tag == "glyf")
            glyf = offset;
        if (tag == "head")
            head = offset;
    }
    // Byte 50 of head is indexToLocFormat: 1 means 32-bit loca entries, otherwise 16-bit entries
    // that hold half the offset.
    const bool longOffsets = bigEndian(font, head + 50, 2) == 1;
    const size_t start = longOffsets ? bigEndian(font, loca + 4 * glyph, 4) : 2 * bigEndian(font, loca + 2 * glyph, 2);
    // One contour whose last point lies far beyond the glyph's data: the engine
    // refuses to load that outline, and every other glyph stays intact.
    const size_t outline = glyf + start;
    // Sets numberOfContours to 1; bytes 10 and 11 are the first endPtsOfContours entry, which
    // follows the 10-byte glyph header.
    font[outline] = 0;
    font[outline + 1] = 1;
    font[outline + 10] = 0x75;
    font[outline + 11] = 0x30;
    const std::string path = directory / "Broken.ttf";
    writeFile(path, font);
    return path;
}

} // namespace glyphkiln::test
