#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace glyphkiln {

/// One glyph as the engine loaded and rendered it at one size: its 8-bit
/// coverage and the slot's metrics, copied out of the face's shared glyph slot
/// so that later loads do not overwrite them. A size's glyphs are all kept until
/// its pages are written, so the coverage of large bitmaps is held run-length
/// encoded: mostly runs of 0 and 255, a tenth of its plain size.
class GlyphBitmap {
public:
    /// Loads the glyph with the load flags of its face's format. A glyph whose
    /// bitmap would be wider or taller than `largestSide` keeps its box and
    /// metrics but is neither rendered nor encoded: it has no coverage.
    static std::shared_ptr<const GlyphBitmap> load(FT_Face face, uint32_t glyphIndex,
                                                   int32_t largestSide = unlimited);

    /// No limit on the size of a rendered bitmap.
    static const int32_t unlimited = INT32_MAX;

    int32_t error = 0;  ///< the engine's result of loading the glyph; 0 means loaded
    int32_t width = 0;  ///< bitmap columns
    int32_t rows = 0;   ///< bitmap rows
    int32_t left = 0;   ///< the slot's bitmap_left: pixels from the pen position to column 0
    int32_t top = 0;    ///< the slot's bitmap_top: pixels from the baseline up to row 0
    FT_Pos advance = 0; ///< the slot's advance.x, in 26.6 fixed point
    /// False when the engine could not convert the bitmap to coverage (colour
    /// bitmaps, for one) or the bitmap was too large to render; such a glyph
    /// is drawn transparent black.
    bool hasCoverage = false;

    /// Reads the coverage one row after another, from the top row, as pixels.
    class RowReader {
    public:
        /// Starts at the top row of `bitmap`.
        explicit RowReader(const GlyphBitmap& bitmap) : bitmap(bitmap) {}
        /// Writes the next row's first `columns` pixels (at most `width`) into
        /// `pixels`: `white` with the level times `alphaOne` added.
        void next(uint32_t* pixels, int32_t columns, uint32_t white, uint32_t alphaOne);

    private:
        const GlyphBitmap& bitmap;
        size_t position = 0;
    };

private:
    bool loadAndRender(FT_Face face, uint32_t glyphIndex, int32_t largestSide);
    void keepCoverage(FT_GlyphSlot slot);
    uint8_t* encodeRow(const uint8_t* row, uint8_t* out) const;

    bool plain = false;
    std::vector<uint8_t> runs;
};

/// The load flags for a face. The converter reproduces a FreeType built without
/// the TrueType bytecode interpreter, whose TrueType glyphs are hinted by the
/// automatic hinter; that holds for TrueType outlines wrapped in a Type 42 font
/// too. Every other format keeps the engine's default hinting.
FT_Int32 glyphLoadFlags(FT_Face face);

} // namespace glyphkiln
