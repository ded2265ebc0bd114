/*
 * Decodes a font data file of exactly fontDataBytes bytes: glyphRecordCount little-endian glyph
 * records of glyphRecordBytes each, then a glyph scale and a fixed-width font name. read loads the
 * whole file and hands it to parse, which fills `data` only when the size matches.
 */
#include "FontDataReader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace glyphkiln {

namespace {

uint32_t readWord(const uint8_t* bytes)
{
    // Low byte first, whatever the host's byte order.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

int32_t readInt(const uint8_t* bytes)
{
    return int32_t(readWord(bytes));
}

float readFloat(const uint8_t* bytes)
{
    const uint32_t bits = readWord(bytes);
    float value;
    // memcpy reinterprets the bits without breaking aliasing rules.
    std::memcpy(&value, &bits, 4);
    return value;
}

std::string readFixedString(const uint8_t* bytes, size_t width)
{
    // The text ends at the first zero byte, or fills all `width` bytes when there is none.
    const void* end = std::memchr(bytes, 0, width);
    const size_t length = end == nullptr ? width : size_t(static_cast<const uint8_t*>(end) - bytes);
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

} // namespace

GlyphRecord FontDataReader::parseRecord(const uint8_t* bytes)
{
    GlyphRecord record;
    record.height = readInt(bytes + 0);
    record.top = readInt(bytes + 4);
    record.bottom = readInt(bytes + 8);
    record.pitch = readInt(bytes + 12);
    record.xSkip = readInt(bytes + 16);
    record.imageWidth = readInt(bytes + 20);
    record.imageHeight = readInt(bytes + 24);
    record.s = readFloat(bytes + 28);
    record.t = readFloat(bytes + 32);
    record.s2 = readFloat(bytes + 36);
    record.t2 = readFloat(bytes + 40);
    // The glyph code is kept as its unsigned bits.
    record.glyph = readWord(bytes + 44);
    record.shaderName = readFixedString(bytes + shaderNameOffset, shaderNameBytes);
    return record;
}

bool FontDataReader::parse(const std::vector<uint8_t>& bytes, FontData& data)
{
    // Any other length, truncated or padded, is refused before a byte is read.
    if (bytes.size() != fontDataBytes)
        return false;
    for (size_t code = 0; code < glyphRecordCount; ++code)
        data.glyphs[code] = parseRecord(bytes.data() + code * glyphRecordBytes);
    data.glyphScale = readFloat(bytes.data() + glyphScaleOffset);
    data.name = readFixedString(bytes.data() + fontNameOffset, fontNameBytes);
    return true;
}

bool FontDataReader::read(const std::string& path, FontData& data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parse(bytes, data);
}

} // namespace glyphkiln
