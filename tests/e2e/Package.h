#pragma once

#include "DecodedImage.h"
#include "TestSupport.h"
#include "format/GlyphRecord.h"

#include <array>
#include <string>
#include <vector>

namespace glyphkiln::test {

/// A font-data file read back field by field.
struct FontData {
    bool complete = false;                ///< exactly 20548 bytes
    std::vector<uint8_t> bytes;
    std::array<GlyphRecord, 256> records;
    float glyphScale = 0;
    std::string name;                     ///< the trailer's name, up to its first zero byte

    /// The 80 bytes of record `code`.
    std::vector<uint8_t> recordBytes(int32_t code) const;
};

/// Reads a font-data file.
FontData readFontData(const std::string& path);

/// A copy of the damaged TrueType file: DejaVu Sans with the outline of one
/// character's glyph made unloadable. Returns its path in `directory`.
std::string fontWithBrokenGlyph(const TemporaryDirectory& directory, char character);

} // namespace glyphkiln::test
