#include "GlyphBitmap.h"

#include <algorithm>
#include <cstring>

#include FT_BITMAP_H
#include FT_FONT_FORMATS_H

namespace glyphkiln {

FT_Int32 glyphLoadFlags(FT_Face face)
{
    const char* format = FT_Get_Font_Format(face);
    if (format != nullptr && (std::strcmp(format, "TrueType") == 0 || std::strcmp(format, "Type 42") == 0))
        return FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT;
    return FT_LOAD_RENDER;
}

namespace {

// The renderer works in 16-bit pixel coordinates and refuses, before it does any
// work, an outline whose box reaches beyond them.
bool beyondRenderer(const FT_GlyphSlot slot)
{
    const int64_t left = slot->bitmap_left;
    const int64_t top = slot->bitmap_top;
    return left < -0x8000 || left + int64_t(slot->bitmap.width) > 0x7FFF || top > 0x7FFF ||
           top - int64_t(slot->bitmap.rows) < -0x8000;
}

// Outlines of up to 32 × 32 pixels are rendered when loaded and their levels
// kept, which costs less than keeping the outline to render it later; a larger
// outline takes less memory than its levels.
const size_t largestKeptBitmap = 32 * 32;

bool isPlainCoverage(const FT_Bitmap& bitmap)
{
    return bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256 && bitmap.pitch >= 0;
}

// The levels of `bitmap`, row after row from the top, `width` per row.
// Anti-aliased outlines arrive as 8-bit coverage already; bitmap fonts and
// embedded bitmaps (1, 2 or 4 bits per pixel, or rows stored bottom-up) are
// converted by the engine and their levels stretched to 0..255. False when
// the engine cannot convert the bitmap.
bool copyLevels(FT_Library library, const FT_Bitmap& bitmap, std::unique_ptr<uint8_t[]>& levels)
{
    const size_t width = bitmap.width;
    levels.reset(new uint8_t[width * bitmap.rows]);
    if (isPlainCoverage(bitmap)) {
        for (size_t r = 0; r < bitmap.rows; ++r)
            std::memcpy(&levels[r * width], bitmap.buffer + r * size_t(bitmap.pitch), width);
        return true;
    }
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    const bool done = FT_Bitmap_Convert(library, &bitmap, &converted, 1) == 0 && converted.buffer != nullptr;
    if (done) {
        const unsigned steps = converted.num_grays > 1 ? converted.num_grays - 1u : 1u;
        for (size_t r = 0; r < bitmap.rows; ++r) {
            const uint8_t* in = converted.buffer + r * size_t(converted.pitch);
            for (size_t c = 0; c < width; ++c)
                levels[r * width + c] = uint8_t(std::min(255u, in[c] * 255u / steps));
        }
    } else {
        levels.reset();
    }
    FT_Bitmap_Done(library, &converted);
    return done;
}

} // namespace

// The engine loads the glyph without rendering it and presets the slot's
// bitmap box and metrics to exactly those rendering would give. A larger
// outline that fits a page is kept and rendered only when its page is drawn,
// so a size never holds the bitmaps of all its glyphs at once. A glyph larger
// than any page is known from its box alone and never rendered.
bool GlyphBitmap::loadAndRender(FT_Face face, uint32_t glyphIndex, int32_t largestSide)
{
    const FT_Int32 flags = glyphLoadFlags(face);
    error = FT_Load_Glyph(face, glyphIndex, flags & ~FT_LOAD_RENDER);
    if (error != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const bool fits = slot->bitmap.width <= unsigned(largestSide) && slot->bitmap.rows <= unsigned(largestSide);
    // The same condition under which loading with the flags would have rendered.
    const bool renders = (flags & FT_LOAD_RENDER) != 0 && (flags & FT_LOAD_NO_SCALE) == 0 &&
                         slot->format != FT_GLYPH_FORMAT_BITMAP && slot->format != FT_GLYPH_FORMAT_COMPOSITE;
    if (!renders)
        return fits;
    renderMode = FT_LOAD_TARGET_MODE(flags);
    if (renderMode == FT_RENDER_MODE_NORMAL && (flags & FT_LOAD_MONOCHROME) != 0)
        renderMode = FT_RENDER_MODE_MONO;
    const size_t pixels = size_t(slot->bitmap.width) * slot->bitmap.rows;
    if (fits && pixels > largestKeptBitmap && slot->format == FT_GLYPH_FORMAT_OUTLINE && !beyondRenderer(slot)) {
        FT_Glyph kept = nullptr;
        error = FT_Get_Glyph(slot, &kept);
        outline.reset(kept);
        return error == 0;
    }
    // Rendering now gives the engine's own result for an outline beyond the
    // renderer, and the coverage of other formats.
    if (fits || beyondRenderer(slot)) {
        error = FT_Render_Glyph(slot, renderMode);
        if (error != 0)
            return false;
    }
    return fits;
}

std::shared_ptr<const GlyphBitmap> GlyphBitmap::load(FT_Face face, uint32_t glyphIndex, int32_t largestSide)
{
    auto glyph = std::make_shared<GlyphBitmap>();
    const bool usable = glyph->loadAndRender(face, glyphIndex, largestSide);
    if (glyph->error != 0)
        return glyph;
    const FT_GlyphSlot slot = face->glyph;
    glyph->width = int32_t(slot->bitmap.width);
    glyph->rows = int32_t(slot->bitmap.rows);
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->advance = slot->advance.x;
    if (glyph->outline)
        glyph->hasCoverage = true;
    else if (usable)
        glyph->keepCoverage(slot);
    return glyph;
}

void GlyphBitmap::keepCoverage(FT_GlyphSlot slot)
{
    if (width == 0 || rows == 0)
        return;
    // A BDF glyph may declare its box and give no bitmap rows; the engine then
    // hands out a bitmap of that size without a buffer, which it cannot convert
    // either. The glyph keeps its box and has no coverage.
    if (slot->bitmap.buffer == nullptr)
        return;
    hasCoverage = copyLevels(slot->library, slot->bitmap, levels);
}

GlyphBitmap::Coverage::Coverage(const GlyphBitmap& bitmap)
{
    if (!bitmap.outline) {
        if (bitmap.hasCoverage) {
            start = bitmap.levels.get();
            pitch = bitmap.width;
        }
        return;
    }
    // Rendering a copy of the outline leaves the kept one for another drawing.
    FT_Glyph image = bitmap.outline.get();
    if (FT_Glyph_To_Bitmap(&image, bitmap.renderMode, nullptr, 0) != 0)
        return;
    rendered.reset(image);
    const FT_Bitmap& result = reinterpret_cast<FT_BitmapGlyph>(image)->bitmap;
    if (int32_t(result.width) != bitmap.width || int32_t(result.rows) != bitmap.rows || result.buffer == nullptr)
        return;
    if (isPlainCoverage(result)) {
        start = result.buffer;
        pitch = result.pitch;
    } else if (copyLevels(image->library, result, converted)) {
        start = converted.get();
        pitch = bitmap.width;
    }
}

} // namespace glyphkiln
