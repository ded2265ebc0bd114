#include "FontDataReader.h"

#include "../format/LittleEndian.h"

#include <cstring>
#include <fstream>

namespace glyphkiln {

namespace {

int32_t readInt(const uint8_t* bytes)
{
    return int32_t(readLittleEndian32(bytes));
}

float readFloat(const uint8_t* bytes)
{
    return readLittleEndianFloat(bytes);
}

std::string readFixedString(const uint8_t* bytes, size_t width)
{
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
    record.glyph = readLittleEndian32(bytes + 44);
    record.shaderName = readFixedString(bytes + shaderNameOffset, shaderNameBytes);
    return record;
}

bool FontDataReader::parse(const std::vector<uint8_t>& bytes, FontData& data)
{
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
    // One byte more than a file can hold tells a longer file apart without
    // reading all of it.
    std::vector<uint8_t> bytes(fontDataBytes + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    return !in.bad() && parse(bytes, data);
}

} // namespace glyphkiln
