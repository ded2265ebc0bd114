#pragma once

#include "../format/Rect.h"
#include "../format/PixelBuffer.h"
#include "GlyphBitmap.h"
#include "XOffsetFix.h"

#include <memory>

namespace glyphkiln {

/// One glyph at the face's current size as a white RGBA image whose alpha is
/// the coverage, with blank columns on the left as the fix requires. The image
/// is not built: the glyph keeps the engine's coverage and draws its pixels
/// straight onto a page.
class RenderedGlyph {
public:
    /// The glyph of `bitmap` with the blank columns of `fixType`; `fontXOffset`
    /// is the font x offset of the current size.
    RenderedGlyph(std::shared_ptr<const GlyphBitmap> bitmap, XOffsetFix fixType, int32_t fontXOffset);

    /// The advance in pixels, with its fraction.
    float getAdvance() const { return float(advance) * 0.015625f; }
    /// Pixels from the pen position to the bitmap's left column.
    int32_t getXOffset() const { return xOffset; }
    /// Pixels from the baseline up to the bitmap's top row.
    int32_t getTop() const { return top; }
    /// (0, 0, image width, image height).
    Rect bounds() const { return Rect{0, 0, width, height}; }
    /// Copies the image onto `page` with its top-left pixel at (x, y), clipped at
    /// the page's right and bottom edges; nothing when empty or released. An
    /// outline is rendered here; false when the engine could not render it.
    bool copyTo(PixelBuffer& page, int32_t x, int32_t y) const;
    /// Lets go of the pixels; the metrics and bounds stay.
    void release() { bitmap.reset(); }
    /// True while there are pixels to copy: not for an empty bitmap, nor after `release`.
    bool hasPixels() const { return bitmap && width != 0 && height != 0; }

private:
    std::shared_ptr<const GlyphBitmap> bitmap;
    FT_Pos advance = 0;
    int32_t xOffset = 0;
    int32_t top = 0;
    int32_t blankColumns = 0;
    int32_t width = 0;
    int32_t height = 0;
};

} // namespace glyphkiln
