#pragma once

#include "GlyphRendering.h"
#include "../format/BfgFontFile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphkiln {

/// The texture of a BFG font as coverage, one level a pixel, row 0 at the top.
struct CoverageAtlas {
    int32_t width = 0;
    int32_t height = 0;
    struct Free {
        void operator()(uint8_t* memory) const { std::free(memory); }
    };
    std::unique_ptr<uint8_t, Free> levels;
    /// Glyph rectangles with their one-pixel border over the texture area.
    double fill = 0;
};

/// A BFG font and its texture, ready to be written.
struct BfgPackage {
    BfgFont font;
    CoverageAtlas atlas;
};

/// Transparent pixels kept round each glyph in the texture: one, the least
/// that keeps texture coordinates half a pixel beyond a glyph from reaching
/// its neighbour.
const int32_t bfgGutter = 1;
/// The largest texture side, and the side above which older cards refuse it.
const int32_t largestBfgTextureSide = 16384;
const int32_t widelySupportedTextureSide = 8192;
/// Texture sides are multiples of this.
const int32_t bfgTextureStep = 4;

/// Why the font format cannot hold a glyph's metrics ("is 300 pixels wide", ...);
/// empty when it can.
std::string outsideBfgRanges(const RenderedCharacter& character);

/// Packs the glyphs of `characters` (loaded and within the format's ranges,
/// ascending by code point) into the smallest texture found and draws their
/// coverage into it; none when no texture of the largest side holds them.
std::optional<BfgPackage> buildBfgPackage(const std::vector<const RenderedCharacter*>& characters, int16_t ascender,
                                          int16_t descender);

} // namespace glyphkiln
