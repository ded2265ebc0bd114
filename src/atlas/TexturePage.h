#pragma once

#include "../format/PageLayout.h"
#include "../format/Rect.h"

#include <optional>
#include <vector>

namespace glyphkiln {

/// Pixels added to each side of a glyph before its cell is rounded up to a power of two.
const int32_t glyphMargin = 5;

/// A square texture page (256 × 256 unless made larger) that rectangles are
/// packed into, best-area fit over a list of free rectangles. It knows only
/// rectangles: the export run keeps which glyph went where and draws the page.
class TexturePage {
public:
    /// A blank page of `size` × `size` pixels whose only free rectangle is the whole page.
    explicit TexturePage(int32_t size = defaultPageSize);

    /// Width of the page image in pixels.
    int32_t width() const { return size; }
    /// Height of the page image in pixels.
    int32_t height() const { return size; }
    /// The free rectangles, in the order they were added.
    const std::vector<Rect>& getFreeRects() const { return freeRects; }
    /// The first row below every cell claimed so far (0 while none is): the
    /// page's image is blank from there down.
    int32_t firstUnusedRow() const { return usedRows; }

    /// Index of the smallest free rectangle (earliest on ties) that holds the
    /// cell of an image of `bounds`' size; -1 if none.
    int32_t findFreeRect(const Rect& bounds) const;
    /// True when some free rectangle holds the cell of an image of `bounds`' size.
    bool fits(const Rect& bounds) const { return findFreeRect(bounds) != -1; }
    /// Claims a cell for an image of `bounds`' size and returns where the image
    /// goes: the cell's top-left corner and the image's size; none when no free
    /// rectangle holds it, and the page is then unchanged.
    std::optional<Rect> place(const Rect& bounds);
    /// Appends a free rectangle.
    void addFreeRect(const Rect& rect) { freeRects.push_back(rect); }

    /// True when a blank page of `pageSize` holds the cell of an image of
    /// `bounds`' size: a glyph for which this is false fits no page at all.
    static bool fitsBlankPage(const Rect& bounds, int32_t pageSize = defaultPageSize);
    /// The widest and tallest glyph image that a blank page of `pageSize` holds.
    static int32_t largestGlyphSide(int32_t pageSize = defaultPageSize);
    /// The cell a glyph of this size claims: its bounds grown by the margin to powers of two.
    static Rect cellOf(const Rect& bounds);

private:
    /// Claims the cell of an image of `bounds`' size in free rectangle `i`,
    /// which holds it, and returns where the image goes.
    [[gnu::noinline]] Rect claim(size_t i, const Rect& bounds);

    int32_t size;
    std::vector<Rect> freeRects;
    int32_t usedRows = 0;
};

} // namespace glyphkiln
