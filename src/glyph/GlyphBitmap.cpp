#include "GlyphBitmap.h"

#include <algorithm>
#include <cstring>

#include FT_BITMAP_H
#include FT_FONT_FORMATS_H

namespace glyphkiln {

namespace {

// A row is a sequence of runs, each one byte: the kind in the top two bits and
// the length less one (1 to 64 pixels) in the low six. A literal run is followed
// by its levels. Small bitmaps keep their rows as they are.
const uint8_t zeroRun = 0x00;
const uint8_t fullRun = 0x40;
const uint8_t literalRun = 0x80;
const uint8_t kindMask = 0xC0;
const size_t longestRun = 64;
// Bitmaps up to 64 × 64 pixels are kept plain: they are small, and runs would
// cost more time than they save memory.
const size_t largestPlainBitmap = 64 * 64;

bool isSolid(uint8_t level)
{
    return level == 0 || level == 255;
}

} // namespace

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

} // namespace

// The engine loads the glyph without rendering it and presets the slot's
// bitmap box and metrics to exactly those rendering would give. Only a glyph
// whose box is small enough to be used is then rendered: a glyph larger than
// any page is known from its box alone, and would otherwise cost its full
// bitmap in time and memory only to be left out.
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
    if (renders && (fits || beyondRenderer(slot))) {
        FT_Render_Mode mode = FT_LOAD_TARGET_MODE(flags);
        if (mode == FT_RENDER_MODE_NORMAL && (flags & FT_LOAD_MONOCHROME) != 0)
            mode = FT_RENDER_MODE_MONO;
        error = FT_Render_Glyph(slot, mode);
        if (error != 0)
            return false;
    }
    return fits;
}

// Anti-aliased outlines arrive as 8-bit coverage already; bitmap fonts and
// embedded bitmaps (1, 2 or 4 bits per pixel, or rows stored bottom-up) are
// converted by the engine and their levels stretched to 0..255.
std::shared_ptr<const GlyphBitmap> GlyphBitmap::load(FT_Face face, uint32_t glyphIndex, int32_t largestSide)
{
    auto glyph = std::make_shared<GlyphBitmap>();
    const bool rendered = glyph->loadAndRender(face, glyphIndex, largestSide);
    if (glyph->error != 0)
        return glyph;
    const FT_GlyphSlot slot = face->glyph;
    glyph->width = int32_t(slot->bitmap.width);
    glyph->rows = int32_t(slot->bitmap.rows);
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->advance = slot->advance.x;
    if (rendered)
        glyph->keepCoverage(slot);
    return glyph;
}

void GlyphBitmap::keepCoverage(FT_GlyphSlot slot)
{
    const FT_Bitmap& source = slot->bitmap;
    if (width == 0 || rows == 0)
        return;
    // A BDF glyph may declare its box and give no bitmap rows; the engine then
    // hands out a bitmap of that size without a buffer, which it cannot convert
    // either. The glyph keeps its box and has no coverage.
    if (source.buffer == nullptr)
        return;
    plain = size_t(width) * size_t(rows) <= largestPlainBitmap;

    // Encoded into a buffer of the largest possible size, then kept at its own size.
    const std::unique_ptr<uint8_t[]> encoded(new uint8_t[2 * size_t(width) * size_t(rows)]);
    uint8_t* end = encoded.get();
    if (source.pixel_mode == FT_PIXEL_MODE_GRAY && source.num_grays == 256 && source.pitch >= 0) {
        for (int32_t r = 0; r < rows; ++r)
            end = encodeRow(source.buffer + size_t(r) * size_t(source.pitch), end);
        runs.assign(encoded.get(), end);
        hasCoverage = true;
        return;
    }
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    if (FT_Bitmap_Convert(slot->library, &source, &converted, 1) == 0 && converted.buffer != nullptr) {
        const unsigned levels = converted.num_grays > 1 ? converted.num_grays - 1 : 1;
        std::vector<uint8_t> row(static_cast<size_t>(width));
        for (int32_t r = 0; r < rows; ++r) {
            const uint8_t* in = converted.buffer + size_t(r) * size_t(converted.pitch);
            for (size_t c = 0; c < row.size(); ++c)
                row[c] = uint8_t(std::min(255u, in[c] * 255u / levels));
            end = encodeRow(row.data(), end);
        }
        runs.assign(encoded.get(), end);
        hasCoverage = true;
    }
    FT_Bitmap_Done(slot->library, &converted);
}

// Appends the runs of one row to `out` and returns the end of what it wrote: at
// most two bytes per pixel, when every pixel is a literal run of its own.
uint8_t* GlyphBitmap::encodeRow(const uint8_t* row, uint8_t* out) const
{
    if (plain)
        return std::copy(row, row + width, out);
    const uint8_t* const end = row + width;
    for (const uint8_t* p = row; p < end;) {
        const uint8_t* const start = p;
        const uint8_t* const limit = std::min(end, start + longestRun);
        const uint8_t level = *p;
        if (isSolid(level)) {
            // Eight levels at a time while they all match.
            const uint64_t eight = level == 0 ? 0 : ~uint64_t(0);
            uint64_t next;
            for (++p; p + 8 <= limit && (std::memcpy(&next, p, 8), next == eight);)
                p += 8;
            while (p < limit && *p == level)
                ++p;
            *out++ = uint8_t((level == 0 ? zeroRun : fullRun) | (p - start - 1));
        } else {
            do
                ++p;
            while (p < limit && !isSolid(*p));
            *out++ = uint8_t(literalRun | (p - start - 1));
            for (const uint8_t* q = start; q < p; ++q)
                *out++ = *q;
        }
    }
    return out;
}

void GlyphBitmap::RowReader::next(uint32_t* pixels, int32_t columns, uint32_t white, uint32_t alphaOne)
{
    const uint8_t* in = bitmap.runs.data();
    if (bitmap.plain) {
        for (int32_t x = 0; x < columns; ++x)
            pixels[x] = white | in[position + size_t(x)] * alphaOne;
        position += size_t(bitmap.width);
        return;
    }
    const uint32_t full = white | 255 * alphaOne;
    for (int32_t x = 0; x < bitmap.width;) {
        const uint8_t run = in[position++];
        const int32_t length = (run & ~kindMask) + 1;
        // Only a row cut at the page's edge shows fewer pixels than it has.
        const int32_t shown = x + length <= columns ? length : std::max(0, columns - x);
        uint32_t* out = pixels + x;
        if ((run & kindMask) == literalRun) {
            const uint8_t* levels = in + position;
            for (int32_t i = 0; i < shown; ++i)
                out[i] = white | levels[i] * alphaOne;
            position += size_t(length);
        } else {
            std::fill_n(out, shown, (run & kindMask) == zeroRun ? white : full);
        }
        x += length;
    }
}

} // namespace glyphkiln
