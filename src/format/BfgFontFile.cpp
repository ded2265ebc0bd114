/*
 * Encodes and decodes the BFG engine's 48.dat font file as laid out in bfgLayout. encodeBfgFont
 * sizes the buffer with bfgFileBytes, then writes the big-endian header, each glyph's 10-byte
 * record through putRecord, and then every code point. decodeBfgFont checks the magic and the
 * exact size before reading the records with readRecord. Records and code points form two parallel
 * arrays, so glyph i's code point sits after all of the records, at index i.
 */
#include "BfgFontFile.h"

#include "LittleEndian.h"

namespace glyphkiln {

namespace {

uint8_t* putRecord(uint8_t* out, const BfgGlyph& glyph)
{
    *out++ = glyph.width;
    *out++ = glyph.height;
    *out++ = uint8_t(glyph.top);
    *out++ = uint8_t(glyph.left);
    *out++ = glyph.xSkip;
    *out++ = 0;
    out = putLittleEndian16(out, glyph.s);
    return putLittleEndian16(out, glyph.t);
}

BfgGlyph readRecord(const uint8_t* in)
{
    BfgGlyph glyph;
    glyph.width = in[0];
    glyph.height = in[1];
    glyph.top = int8_t(in[2]);
    glyph.left = int8_t(in[3]);
    glyph.xSkip = in[4];
    glyph.s = readLittleEndian16(in + 6);
    glyph.t = readLittleEndian16(in + 8);
    return glyph;
}

} // namespace

std::string bfgTextureFileName(const std::string& extension)
{
    return std::string(bfgLayout::textureBaseName) + "." + extension;
}

size_t bfgFileBytes(size_t glyphCount)
{
    // Each glyph takes 10 bytes of record plus 4 of code point, so 100 glyphs give 12 + 1400 =
    // 1412 bytes.
    return bfgLayout::headerBytes + glyphCount * (bfgLayout::recordBytes + bfgLayout::codePointBytes);
}

std::vector<uint8_t> encodeBfgFont(const BfgFont& font)
{
    std::vector<uint8_t> bytes(bfgFileBytes(font.glyphs.size()));
    uint8_t* out = putBigEndian32(bytes.data(), bfgLayout::magic);
    out = putBigEndian16(out, uint16_t(font.pointSize));
    out = putBigEndian16(out, uint16_t(font.ascender));
    out = putBigEndian16(out, uint16_t(font.descender));
    // decodeBfgFont reads this count as signed, so only counts up to largestGlyphCount read back
    // unchanged.
    out = putBigEndian16(out, uint16_t(font.glyphs.size()));
    for (const BfgGlyph& glyph : font.glyphs)
        out = putRecord(out, glyph);
    for (const BfgGlyph& glyph : font.glyphs)
        out = putLittleEndian32(out, glyph.codePoint);
    return bytes;
}

bool decodeBfgFont(const std::vector<uint8_t>& bytes, BfgFont& font, std::string& problem)
{
    if (bytes.size() < bfgLayout::headerBytes || readBigEndian32(bytes.data()) != bfgLayout::magic) {
        problem = "It does not begin with the magic \"idf*\".";
        return false;
    }
    const uint8_t* in = bytes.data() + 4;
    font.pointSize = int16_t(readBigEndian16(in));
    font.ascender = int16_t(readBigEndian16(in + 2));
    font.descender = int16_t(readBigEndian16(in + 4));
    const int16_t count = int16_t(readBigEndian16(in + 6));
    // A negative count is rejected before it is used as a size. A count of 2, for example,
    // requires exactly 12 + 28 = 40 bytes.
    if (count < 0 || bytes.size() != bfgFileBytes(size_t(count))) {
        problem = "It holds " + std::to_string(bytes.size()) + " bytes, not 12 + 14 × " + std::to_string(count) +
                  " for its glyph count.";
        return false;
    }
    font.glyphs.resize(size_t(count));
    const uint8_t* records = bytes.data() + bfgLayout::headerBytes;
    // The code points begin after every record: with 2 glyphs, at byte 12 + 20 = 32.
    const uint8_t* codePoints = records + size_t(count) * bfgLayout::recordBytes;
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        font.glyphs[i] = readRecord(records + i * bfgLayout::recordBytes);
        font.glyphs[i].codePoint = readLittleEndian32(codePoints + i * bfgLayout::codePointBytes);
    }
    return true;
}

std::vector<PageFormat> bfgLayout::textureFormats()
{
    // The order is the order the engine tries the formats, TGA first.
    return {PageFormat::tga, PageFormat::png, PageFormat("jpg")};
}

} // namespace glyphkiln
