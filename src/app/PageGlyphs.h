#pragma once

#include "../format/PixelBuffer.h"
#include "../glyph/RenderedGlyph.h"

#include <memory>
#include <vector>

namespace glyphkiln {

/// The glyphs the export run placed on one texture page, and where. The page's
/// image is drawn only when it is saved, so a size with many pages never holds
/// all their pixels at once.
class PageGlyphs {
public:
    /// Keeps `glyph` (when it has pixels), placed for character `code`, with
    /// its top-left pixel at (x, y).
    void add(const RenderedGlyph& glyph, int32_t x, int32_t y, int32_t code);
    /// A new page image of `size` × `size`: blank, with every glyph at its
    /// place; null when a glyph could not be rendered.
    std::unique_ptr<PixelBuffer> render(int32_t size) const;
    /// Copies every glyph to its place on `image`, which must be blank (all
    /// bytes 0): the page image without a new buffer. False when the engine
    /// could not render a glyph; `failedCode` is then the code it was placed for.
    bool draw(PixelBuffer& image, int32_t& failedCode) const;
    /// Makes `image` blank again after `draw`, clearing only what it drew, so
    /// one buffer serves page after page.
    void erase(PixelBuffer& image) const;

private:
    struct Placed {
        RenderedGlyph glyph;
        int32_t x;
        int32_t y;
        int32_t code;
    };

    std::vector<Placed> placed;
};

} // namespace glyphkiln
