#include "FontDataReader.h"

#include "../format/LittleEndian.h"
#include "../format/RecordFields.h"

#include <cstring>
#include <fstream>

namespace glyphkiln {

namespace {

std::string readFixedString(const uint8_t* bytes, size_t width)
{
    const void* end = std::memchr(bytes, 0, width);
    const size_t length = end == nullptr ? width : size_t(static_cast<const uint8_t*>(end) - bytes);
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// Each reads one record field at `in` and returns the byte after it.
const uint8_t* readField(const uint8_t* in, int32_t& value)
{
    value = int32_t(readLittleEndian32(in));
    return in + 4;
}

const uint8_t* readField(const uint8_t* in, uint32_t& value)
{
    value = readLittleEndian32(in);
    return in + 4;
}

const uint8_t* readField(const uint8_t* in, float& value)
{
    value = readLittleEndianFloat(in);
    return in + 4;
}

// The one text field of a record, the shader name.
const uint8_t* readField(const uint8_t* in, std::string& value)
{
    value = readFixedString(in, shaderNameBytes);
    return in + shaderNameBytes;
}

} // namespace

GlyphRecord FontDataReader::parseRecord(const uint8_t* bytes)
{
    GlyphRecord record;
    forEachRecordField(record, [&](const char*, auto& field) { bytes = readField(bytes, field); });
    return record;
}

bool FontDataReader::parse(const std::vector<uint8_t>& bytes, FontData& data)
{
    if (bytes.size() != fontDataBytes)
        return false;
    for (size_t code = 0; code < glyphRecordCount; ++code)
        data.glyphs[code] = parseRecord(bytes.data() + code * glyphRecordBytes);
    data.glyphScale = readLittleEndianFloat(bytes.data() + glyphScaleOffset);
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
