#pragma once

#include "../atlas/Rect.h"
#include "../output/Image.h"
#include "FreeTypeStatus.h"
#include "XOffsetFix.h"

#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace glyphkiln {

/// One glyph loaded at the face's current size, as a white RGBA image whose
/// alpha is the coverage, with blank columns on the left as the fix requires.
/// The metric getters read the face's shared glyph slot, so they describe this
/// glyph only until the next glyph of the face is loaded.
class RenderedGlyph : public FreeTypeStatus {
public:
    /// Loads and converts the glyph; `getError` tells whether it loaded.
    RenderedGlyph(FT_Face face, uint32_t glyphIndex, XOffsetFix fixType, int32_t fontXOffset);

    /// The advance in pixels, with its fraction.
    float getAdvance() const;
    /// Pixels from the pen position to the bitmap's left column.
    int32_t getXOffset() const;
    /// Pixels from the baseline up to the bitmap's top row.
    int32_t getTop() const;
    /// (0, 0, image width, image height).
    Rect bounds() const { return Rect{0, 0, width, height}; }
    /// Copies the image onto `page` with its top-left pixel at (x, y); nothing when empty.
    void copyTo(Image& page, int32_t x, int32_t y) const;
    /// Destroys the image.
    void release();
    /// The image; null for an empty bitmap, a failed load or after `release`.
    const Image* image() const { return pixels.get(); }

private:
    void applyXOffsetFix(XOffsetFix fixType, int32_t fontXOffset);

    FT_GlyphSlot slot = nullptr;
    std::unique_ptr<Image> pixels;
    int32_t width = 0;
    int32_t height = 0;
};

/// The load flags for a face. The converter reproduces a FreeType built without
/// the TrueType bytecode interpreter, whose TrueType glyphs are hinted by the
/// automatic hinter; every other format keeps the engine's default hinting.
FT_Int32 glyphLoadFlags(FT_Face face);

} // namespace glyphkiln
