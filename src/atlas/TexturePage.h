#pragma once

#include "../glyph/RenderedGlyph.h"
#include "../format/PageLayout.h"
#include "../format/Rect.h"

#include <memory>
#include <string>
#include <vector>

namespace glyphkiln {

/// Pixels added to each side of a glyph before its cell is rounded up to a power of two.
const int32_t glyphMargin = 5;

/// A square RGBA page (256 × 256 unless made larger) that glyphs are packed
/// into, best-area fit over a list of free rectangles. The page keeps its
/// glyphs and their places and draws its image only when asked, so a size with
/// many pages never holds all their pixels at once.
class TexturePage {
public:
    /// A blank page of `size` × `size` pixels whose only free rectangle is the whole page.
    explicit TexturePage(int32_t size = defaultPageSize);

    /// Sets the page's name.
    void setName(const std::string& pageName) { name = pageName; }
    /// A copy of the page's name.
    std::string getName() const { return name; }
    /// Width of the page image in pixels.
    int32_t width() const { return size; }
    /// Height of the page image in pixels.
    int32_t height() const { return size; }
    /// A new page image: blank, with every placed glyph copied to its place.
    std::unique_ptr<PixelBuffer> render() const;
    /// Copies every placed glyph to its place on `image`, which must be blank
    /// (all bytes 0) and the page's size: the page image without a new buffer.
    void draw(PixelBuffer& image) const;
    /// Makes `image` blank again after `draw`, clearing only what it drew, so
    /// one buffer serves page after page.
    void erase(PixelBuffer& image) const;
    /// The free rectangles, in the order they were added.
    const std::vector<Rect>& getFreeRects() const { return freeRects; }

    /// Index of the smallest free rectangle (earliest on ties) that holds the glyph's cell; -1 if none.
    int32_t findFreeRect(const RenderedGlyph& glyph) const;
    /// True when some free rectangle holds the glyph's cell.
    bool fits(const RenderedGlyph& glyph) const { return findFreeRect(glyph) != -1; }
    /// Claims a cell, keeps the glyph for the top-left corner of it and returns
    /// the glyph's placed rectangle; (0, 0, 0, 0) when nothing holds it.
    Rect place(const RenderedGlyph& glyph);
    /// Appends a free rectangle.
    void addFreeRect(const Rect& rect) { freeRects.push_back(rect); }

    /// The widest and tallest glyph image that a blank page of `pageSize` holds.
    static int32_t largestGlyphSide(int32_t pageSize = defaultPageSize);
    /// The cell a glyph of this size claims: its bounds grown by the margin to powers of two.
    static Rect cellOf(const Rect& bounds);

private:
    /// A glyph with pixels and the top-left corner of its cell.
    struct Placed {
        RenderedGlyph glyph;
        int32_t x;
        int32_t y;
    };

    int32_t size;
    std::vector<Rect> freeRects;
    std::vector<Placed> placed;
    std::string name;
};

} // namespace glyphkiln
