/*
 * Builds one PNG that shows every texture page of a font package that can be drawn, enlarged, with
 * each glyph rectangle outlined and labelled by its character code. write first collects one entry
 * for each loaded size file and distinct page name whose page the package supplies as a square of
 * an accepted size, in the order the records first name them. It then sizes a grid of equal tiles,
 * columns wide, with a title row above each tile, and stops with an error when Canvas::fits
 * rejects the total. Each tile is then drawn as a title, a page backdrop, the page pixels from
 * drawPagePixels, and the outlines and labels from drawRectangles.
 */
#include "AtlasPicture.h"

#include "charset/CharacterText.h"
#include "format/EngineNames.h"

#include "Canvas.h"
#include "DigitPattern.h"
#include "package/PackageCheck.h"
#include "TextRenderer.h"

#include <algorithm>
#include <cmath>

namespace glyphkiln {

namespace {

// Picture pixels between neighbouring tiles and around the edge of the grid.
const int32_t gap = 16;
const float titleScale = 0.25f;
const Color background{24, 24, 24, 255};
const Color pageColor{44, 44, 52, 255};
const Color outlineColor{0, 170, 255, 190};
const Color codeColor{255, 210, 0, 255};
const Color titleColor{220, 220, 220, 255};

// One page of one size, as first named by the records.
struct PageEntry {
    // Address of the size file as yielded by package.sizeFiles(); its glyph records name this
    // page.
    const PackageSize* file;
    std::string shaderName;
};

// The outline is drawn just outside the enlarged rectangle so it hides no glyph pixel.
Rect outlineOf(const Rect& rect, int32_t left, int32_t top, int32_t zoom)
{
    // Example: a rectangle at x 10, y 4 of 6 × 8 with zoom 2 on a tile at left 16, top 40 gives an
    // outline at 35, 47 of 14 × 18.
    return Rect{left + rect.x * zoom - 1, top + rect.y * zoom - 1, rect.width * zoom + 2, rect.height * zoom + 2};
}

// Edges are included; this keeps a label inside its own page's tile.
bool inside(const Rect& inner, const Rect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

void drawPagePixels(Canvas& canvas, const PixelBuffer& page, int32_t left, int32_t top)
{
    const uint8_t* pixels = page.data();
    // The zoom is recomputed from the page width, so it matches the tile that write reserved and
    // backed for this page.
    const int32_t zoom = AtlasPicture::zoomFor(page.width());
    for (int32_t y = 0; y < page.height(); ++y) {
        for (int32_t x = 0; x < page.width(); ++x) {
            const uint8_t* p = pixels + (size_t(y) * size_t(page.width()) + size_t(x)) * 4;
            // Fully transparent page pixels are skipped so the pageColor backdrop shows through;
            // every other pixel is blended once for each of its zoom × zoom picture pixels.
            if (p[3] == 0)
                continue;
            for (int32_t dy = 0; dy < zoom; ++dy)
                for (int32_t dx = 0; dx < zoom; ++dx)
                    canvas.blend(left + x * zoom + dx, top + y * zoom + dy, p[0] / 255.0f, p[1] / 255.0f,
                                 p[2] / 255.0f, p[3] / 255.0f);
        }
    }
}

// Outlines every rectangle of the page and writes each code beside its
// rectangle where the label touches no outline and no other label.
void drawRectangles(Canvas& canvas, const PageEntry& entry, int32_t pageWidth, int32_t left, int32_t top)
{
    const int32_t zoom = AtlasPicture::zoomFor(pageWidth);
    // This is the page's own enlarged size, which can be smaller than the grid cell when pages
    // differ in width; labels must stay inside it.
    const int32_t tile = pageWidth * zoom;
    std::vector<std::pair<int32_t, Rect>> outlines;
    // Each record's index in glyphs is its character code, so every record slot is visited and
    // only those naming this page are kept.
    for (int32_t code = 0; code < int32_t(glyphRecordCount); ++code) {
        const GlyphRecord& record = entry.file->data.glyphs[size_t(code)];
        if (record.shaderName != entry.shaderName)
            continue;
        // A rectangle off the page is a problem the check reports; it is not drawn.
        const Rect rect = recordRectangle(record, pageWidth, pageWidth);
        if (!liesOnPage(rect, pageWidth, pageWidth))
            continue;
        const Rect outline = outlineOf(rect, left, top, zoom);
        // Codes that share a glyph share its rectangle; the first code names it.
        const bool shared = std::any_of(outlines.begin(), outlines.end(), [&](const auto& placed) {
            return placed.second.x == outline.x && placed.second.y == outline.y &&
                   placed.second.width == outline.width && placed.second.height == outline.height;
        });
        if (!shared)
            outlines.emplace_back(code, outline);
    }
    // Every outline is drawn before any label is placed, so the label test below also avoids
    // outlines of codes that come later.
    for (const auto& placed : outlines)
        canvas.outline(placed.second, outlineColor);

    const Rect area{left, top, tile, tile};
    std::vector<Rect> labels;
    for (const auto& [code, outline] : outlines) {
        const std::string digits = std::to_string(code);
        const int32_t width = DigitPattern::textWidth(digits);
        const int32_t height = DigitPattern::digitHeight;
        // The candidates are tried in order: below, right of, above, then left of the outline,
        // each one pixel clear of it.
        const Rect candidates[] = {
            {outline.x, outline.y + outline.height + 1, width, height},
            {outline.x + outline.width + 1, outline.y, width, height},
            {outline.x, outline.y - height - 1, width, height},
            {outline.x - width - 1, outline.y, width, height},
        };
        for (const Rect& candidate : candidates) {
            // The room is the candidate grown by one pixel on each side, and it is tested with
            // intersects against every outline and every label placed so far.
            const Rect room{candidate.x - 1, candidate.y - 1, candidate.width + 2, candidate.height + 2};
            const bool free =
                inside(candidate, area) &&
                std::none_of(outlines.begin(), outlines.end(),
                             [&](const auto& other) { return intersects(room, other.second); }) &&
                std::none_of(labels.begin(), labels.end(), [&](const Rect& other) { return intersects(room, other); });
            // The first free candidate wins; a code with no free candidate stays unlabelled.
            if (free) {
                DigitPattern::draw(canvas, candidate.x, candidate.y, digits, codeColor);
                labels.push_back(candidate);
                break;
            }
        }
    }
}

} // namespace

AtlasPicture::AtlasPicture(FontPackage& fonts) : package(fonts) {}

bool AtlasPicture::write(const std::string& path, std::ostream& out, std::ostream& err)
{
    std::vector<PageEntry> entries;
    // Unloaded size files are skipped, so their pages get no tile.
    for (const PackageSize& file : package.sizeFiles()) {
        if (!file.loaded)
            continue;
        for (const GlyphRecord& record : file.data.glyphs) {
            const bool known = std::any_of(entries.begin(), entries.end(), [&](const PageEntry& entry) {
                return entry.file == &file && entry.shaderName == record.shaderName;
            });
            const PixelBuffer* page = package.page(record.shaderName);
            // A page name is kept once per file, and only when the package has that page as a
            // square of an accepted size.
            if (!known && page != nullptr && isPageSize(page->width()) && page->height() == page->width())
                entries.push_back(PageEntry{&file, record.shaderName});
        }
    }
    if (entries.empty()) {
        err << "Error: No page of " << package.directory() << " can be drawn." << std::endl;
        return false;
    }

    // Titles are written with the 12 file unless its metrics would make them
    // taller than a page; then the size is written in digits.
    TextRenderer titles(package, defaultSmallLimit, defaultMediumLimit);
    // A value of -1 means there is no title font, and it fails canTitle below.
    const float measuredTitle = titles.fileFor(titleScale) != nullptr ? titles.measure("Ag", titleScale).height : -1;
    const bool canTitle = measuredTitle >= 0 && measuredTitle <= float(smallestTile);
    // Example: a measured height of 10.3 gives 11 + 4 = 15 rows; digit titles take 5 + 4 = 9.
    const int32_t titleHeight =
        canTitle ? int32_t(std::ceil(measuredTitle)) + 4 : DigitPattern::digitHeight + 4;
    // Every page gets a tile as large as the largest page's.
    int32_t tile = 0;
    for (const PageEntry& entry : entries) {
        const int32_t pageWidth = package.page(entry.shaderName)->width();
        // Example: pages of 256 and 1024 give tiles of 512 and 1024, so every cell becomes 1024 +
        // gap.
        tile = std::max(tile, pageWidth * zoomFor(pageWidth));
    }
    const int32_t cell = tile + gap;
    const int64_t used = std::min<int64_t>(columns, int64_t(entries.size()));
    // Example: 5 entries with a tile of 512 give 4 used columns and 2 rows, so the width is 16 + 4
    // × 528 = 2128 and the height is 16 + 2 × (titleHeight + 528).
    const int64_t rows = (int64_t(entries.size()) + columns - 1) / columns;
    const int64_t width = gap + used * cell;
    const int64_t height = gap + rows * (titleHeight + cell);
    // The sizes are computed in 64 bits and checked here, before the int32 casts below, so a huge
    // grid is reported instead of overflowing.
    if (!Canvas::fits(double(width), double(height))) {
        err << "Error: The atlas of " << entries.size() << " pages would be " << width << " x " << height
            << ", beyond the largest picture of " << Canvas::limits() << "." << std::endl;
        return false;
    }

    Canvas canvas(int32_t(width), int32_t(height), background);
    for (size_t i = 0; i < entries.size(); ++i) {
        const PageEntry& entry = entries[i];
        const int32_t left = gap + int32_t(i % columns) * cell;
        const int32_t titleTop = gap + int32_t(i / columns) * (titleHeight + cell);
        const int32_t top = titleTop + titleHeight;
        if (canTitle)
            titles.draw(canvas, float(left), float(titleTop), titleScale, titleColor,
                        entry.file->fileName + "   " + escapeControlBytes(pageNameOf(entry.shaderName)));
        else
            DigitPattern::draw(canvas, left, titleTop, std::to_string(entry.file->size), titleColor);
        // Entries hold only names whose page() was non-null when they were collected.
        const PixelBuffer& page = *package.page(entry.shaderName);
        const int32_t pageTile = page.width() * zoomFor(page.width());
        // The backdrop covers only this page's tile; the rest of a larger cell keeps the canvas
        // background.
        canvas.blendRect(Rect{left, top, pageTile, pageTile}, pageColor);
        drawPagePixels(canvas, page, left, top);
        drawRectangles(canvas, entry, page.width(), left, top);
    }
    // savePng has already written the reason to err.
    if (!canvas.savePng(path, err))
        return false;
    out << "Wrote " << path << " (" << entries.size() << (entries.size() == 1 ? " page, " : " pages, ") << width
        << " x " << height << ")." << std::endl;
    return true;
}

} // namespace glyphkiln
