/*
 * Writes, low byte first, the font data layout that FontDataReader parses, into a StagedFile.
 * After open, the caller writes each glyph record in order and then the trailer. finish and commit
 * are passed on to the staged file. Writes made while no file is open are dropped.
 */
#include "FontDataWriter.h"

#include <cstring>
#include <vector>

namespace glyphkiln {

bool FontDataWriter::open(const std::string& path)
{
    // Any staged file from an earlier open is released first.
    close();
    file = std::make_unique<StagedFile>(path);
    return file->create();
}

void FontDataWriter::writeInt(int32_t value)
{
    const uint32_t bits = uint32_t(value);
    const unsigned char bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    if (file && file->stream())
        std::fwrite(bytes, 1, 4, file->stream());
}

void FontDataWriter::writeFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    writeInt(int32_t(bits));
}

void FontDataWriter::writeFixedString(const std::string& text, size_t width)
{
    // Shorter text is padded with zeros and longer text is cut at `width`, so the field may end
    // without a zero byte.
    std::vector<char> field(width, '\0');
    std::memcpy(field.data(), text.data(), std::min(text.size(), width));
    if (file && file->stream())
        std::fwrite(field.data(), 1, width, file->stream());
}

void FontDataWriter::writeGlyphRecord(const GlyphRecord& record)
{
    writeInt(record.height);
    writeInt(record.top);
    writeInt(record.bottom);
    writeInt(record.pitch);
    writeInt(record.xSkip);
    writeInt(record.imageWidth);
    writeInt(record.imageHeight);
    writeFloat(record.s);
    writeFloat(record.t);
    writeFloat(record.s2);
    writeFloat(record.t2);
    writeInt(int32_t(record.glyph));
    writeFixedString(record.shaderName, shaderNameBytes);
}

void FontDataWriter::writeTrailer(float glyphScale, const std::string& name)
{
    writeFloat(glyphScale);
    writeFixedString(name, fontNameBytes);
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
    // A static empty string keeps the returned reference valid when no file is open.
    return file ? file->finalPath() : none;
}

} // namespace glyphkiln
