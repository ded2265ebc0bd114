#pragma once

#include "PageFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace glyphkiln {

/// One character of a BFG font: its code point and its glyph's metrics and
/// place in the texture, in pixels of the 48-point rendering.
struct BfgGlyph {
    uint32_t codePoint = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    int8_t top = 0;   ///< baseline to the top edge, up positive
    int8_t left = 0;  ///< pen to the left edge
    uint8_t xSkip = 0; ///< the advance
    uint16_t s = 0;   ///< the glyph's left column in the texture
    uint16_t t = 0;   ///< the glyph's top row in the texture
};

/// The font file `48.dat` of the BFG engine as plain data; glyphs in
/// ascending code point order.
struct BfgFont {
    int16_t pointSize = 0;
    int16_t ascender = 0;
    int16_t descender = 0;
    std::vector<BfgGlyph> glyphs;
};

/// The layout of `48.dat`: a big-endian header (magic, point size, ascender,
/// descender, glyph count), the glyph records, then the code points
/// (little-endian), nothing after them.
namespace bfgLayout {
const uint32_t magic = 0x6964662A; ///< "idf*"
const size_t headerBytes = 12;
const size_t recordBytes = 10;
const size_t codePointBytes = 4;
/// The one size the engine loads.
const int16_t pointSize = 48;
/// The glyph count is a signed 16-bit field.
const size_t largestGlyphCount = 32767;
/// The ranges the record fields hold.
const int32_t largestSide = 255;
const int32_t smallestOffset = -128;
const int32_t largestOffset = 127;
/// The engine's font folder, the font file and the texture's base name.
const char* const folder = "newfonts";
const char* const fontFileName = "48.dat";
const char* const textureBaseName = "48";
/// The texture formats the engine tries, in its order.
std::vector<PageFormat> textureFormats();
} // namespace bfgLayout

/// "48.<extension>": the texture's file name.
std::string bfgTextureFileName(const std::string& extension);

/// Bytes of a font file with `glyphCount` glyphs.
size_t bfgFileBytes(size_t glyphCount);

/// The bytes of `font`'s file.
std::vector<uint8_t> encodeBfgFont(const BfgFont& font);

/// Reads a font file; false with `problem` (a sentence) when its magic or
/// size is wrong. Order and content are left to the caller to judge.
bool decodeBfgFont(const std::vector<uint8_t>& bytes, BfgFont& font, std::string& problem);

} // namespace glyphkiln
