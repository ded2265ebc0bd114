/*
 * Writes font-data files through a StagedFile. open creates it, the write methods append
 * little-endian bytes to its stream, and finish or commit complete it. Records are assembled in a
 * buffer by the putField overloads, which forEachRecordField calls for each field in turn, so a
 * record's byte order follows that function. Writes made before a successful open or after close
 * are dropped.
 */
#include "FontDataWriter.h"

#include "../format/LittleEndian.h"
#include "../format/RecordFields.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace glyphkiln {

bool FontDataWriter::open(const std::string& path)
{
    // An earlier file is closed first, so an uncommitted one is removed before the next starts.
    close();
    file = std::make_unique<StagedFile>(path);
    return file->create();
}

namespace {

// Appends exactly `width` bytes: the text's first bytes, then zeros.
uint8_t* putFixedString(uint8_t* out, const std::string& text, size_t width)
{
    const size_t length = std::min(text.size(), width);
    std::memcpy(out, text.data(), length);
    // Longer text is cut to the width with no terminator. A 70-byte name in a 64-byte field keeps
    // its first 64 bytes and no zero.
    std::memset(out + length, 0, width - length);
    return out + width;
}

// Each appends one record field to a record being assembled.
uint8_t* putField(uint8_t* out, int32_t value)
{
    return putLittleEndian32(out, uint32_t(value));
}

uint8_t* putField(uint8_t* out, uint32_t value)
{
    return putLittleEndian32(out, value);
}

uint8_t* putField(uint8_t* out, float value)
{
    return putLittleEndianFloat(out, value);
}

// The one text field of a record, the shader name.
uint8_t* putField(uint8_t* out, const std::string& value)
{
    return putFixedString(out, value, shaderNameBytes);
}

} // namespace

void FontDataWriter::write(const uint8_t* bytes, size_t count)
{
    // Nothing is written when there is no file or its stream is null.
    if (file && file->stream())
        std::fwrite(bytes, 1, count, file->stream());
}

void FontDataWriter::writeFixedString(const std::string& text, size_t width)
{
    std::vector<uint8_t> field(width);
    putFixedString(field.data(), text, width);
    write(field.data(), width);
}

// Each record is assembled in memory and written at once.
void FontDataWriter::writeGlyphRecord(const GlyphRecord& record)
{
    // The buffer is glyphRecordBytes long. The putField calls together must advance by exactly
    // that amount.
    uint8_t bytes[glyphRecordBytes];
    uint8_t* out = bytes;
    forEachRecordField(record, [&](const char*, const auto& field) { out = putField(out, field); });
    write(bytes, sizeof bytes);
}

void FontDataWriter::writeTrailer(float glyphScale, const std::string& name)
{
    uint8_t bytes[4 + fontNameBytes];
    // The trailer is the 4-byte float, then the name field of fontNameBytes bytes, built in one
    // buffer.
    putFixedString(putLittleEndianFloat(bytes, glyphScale), name, fontNameBytes);
    write(bytes, sizeof bytes);
}

bool FontDataWriter::finish()
{
    return file && file->finish();
}

bool FontDataWriter::commit()
{
    return file && file->commit();
}

void FontDataWriter::close()
{
    file.reset();
}

const std::string& FontDataWriter::path() const
{
    static const std::string none;
    // A static empty string keeps the returned reference valid when there is no file.
    return file ? file->finalPath() : none;
}

} // namespace glyphkiln
