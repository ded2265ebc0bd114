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

// Anti-aliased outlines arrive as 8-bit coverage already; bitmap fonts and
// embedded bitmaps (1, 2 or 4 bits per pixel, or rows stored bottom-up) are
// converted by the engine and their levels stretched to 0..255.
std::shared_ptr<const GlyphBitmap> GlyphBitmap::load(FT_Face face, uint32_t glyphIndex)
{
    auto glyph = std::make_shared<GlyphBitmap>();
    glyph->error = FT_Load_Glyph(face, glyphIndex, glyphLoadFlags(face));
    if (glyph->error != 0)
        return glyph;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& source = slot->bitmap;
    glyph->width = int32_t(source.width);
    glyph->rows = int32_t(source.rows);
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->advance = slot->advance.x;
    if (glyph->width == 0 || glyph->rows == 0)
        return glyph;
    // A BDF glyph may declare its box and give no bitmap rows; the engine then
    // hands out a bitmap of that size without a buffer, which it cannot convert
    // either. The glyph keeps its box and has no coverage.
    if (source.buffer == nullptr)
        return glyph;
    glyph->plain = size_t(glyph->width) * size_t(glyph->rows) <= largestPlainBitmap;

    // Encoded into a buffer of the largest possible size, then kept at its own size.
    const std::unique_ptr<uint8_t[]> encoded(new uint8_t[2 * size_t(glyph->width) * size_t(glyph->rows)]);
    uint8_t* end = encoded.get();
    if (source.pixel_mode == FT_PIXEL_MODE_GRAY && source.num_grays == 256 && source.pitch >= 0) {
        for (int32_t r = 0; r < glyph->rows; ++r)
            end = glyph->encodeRow(source.buffer + size_t(r) * size_t(source.pitch), end);
        glyph->runs.assign(encoded.get(), end);
        glyph->hasCoverage = true;
        return glyph;
    }
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    if (FT_Bitmap_Convert(slot->library, &source, &converted, 1) == 0 && converted.buffer != nullptr) {
        const unsigned levels = converted.num_grays > 1 ? converted.num_grays - 1 : 1;
        std::vector<uint8_t> row(size_t(glyph->width));
        for (int32_t r = 0; r < glyph->rows; ++r) {
            const uint8_t* in = converted.buffer + size_t(r) * size_t(converted.pitch);
            for (size_t c = 0; c < row.size(); ++c)
                row[c] = uint8_t(std::min(255u, in[c] * 255u / levels));
            end = glyph->encodeRow(row.data(), end);
        }
        glyph->runs.assign(encoded.get(), end);
        glyph->hasCoverage = true;
    }
    FT_Bitmap_Done(slot->library, &converted);
    return glyph;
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
