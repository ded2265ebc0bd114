#pragma once

#include <cstdint>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

namespace glyphkiln {

/// Frees a glyph image the engine made.
struct GlyphImageDone {
    void operator()(FT_Glyph glyph) const { FT_Done_Glyph(glyph); }
};

/// One glyph as the engine loaded it at one size: the slot's metrics and box,
/// copied out of the face's shared glyph slot so that later loads do not
/// overwrite them, and what it takes to draw its 8-bit coverage. A size's
/// glyphs are all kept until its pages are drawn, so an outline glyph keeps its
/// outline, a small fraction of its bitmap, and is rendered only when its page
/// is drawn; a bitmap glyph keeps its levels. A glyph must not outlive the
/// engine's library that loaded it.
class GlyphBitmap {
public:
    /// Loads the glyph with the load flags of its face's format. A glyph whose
    /// bitmap would be wider or taller than `largestSide` keeps its box and
    /// metrics but nothing to draw: it has no coverage.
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

    /// The coverage of a glyph while it is drawn: `width` × `rows` levels, rows
    /// from the top, rendered from the outline when it is made.
    class Coverage {
    public:
        /// Renders or reads the coverage of `bitmap`; `ready` tells whether that worked.
        explicit Coverage(const GlyphBitmap& bitmap);
        /// False when the engine could not render the outline.
        bool ready() const { return start != nullptr; }
        /// The levels of row `r`, counted from the top.
        const uint8_t* row(int32_t r) const { return start + ptrdiff_t(r) * pitch; }

    private:
        std::unique_ptr<FT_GlyphRec, GlyphImageDone> rendered;
        std::unique_ptr<uint8_t[]> converted;
        const uint8_t* start = nullptr;
        ptrdiff_t pitch = 0;
    };

private:
    bool loadAndRender(FT_Face face, uint32_t glyphIndex, int32_t largestSide);
    void keepCoverage(FT_GlyphSlot slot);

    /// The outline, rendered with `renderMode` when the glyph is drawn.
    std::unique_ptr<FT_GlyphRec, GlyphImageDone> outline;
    FT_Render_Mode renderMode = FT_RENDER_MODE_NORMAL;
    /// The levels of a glyph rendered when loaded, `width` per row.
    std::unique_ptr<uint8_t[]> levels;
};

/// The load flags for a face. The converter reproduces a FreeType built without
/// the TrueType bytecode interpreter, whose TrueType glyphs are hinted by the
/// automatic hinter; that holds for TrueType outlines wrapped in a Type 42 font
/// too. Every other format keeps the engine's default hinting.
FT_Int32 glyphLoadFlags(FT_Face face);

} // namespace glyphkiln
