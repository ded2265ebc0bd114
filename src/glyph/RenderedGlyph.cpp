#include "RenderedGlyph.h"

#include "../output/Pixels.h"

#include <cstring>
#include <vector>

#include FT_BITMAP_H
#include FT_FONT_FORMATS_H

namespace glyphkiln {

namespace {

// An 8-bit coverage view of the slot's bitmap, one byte per pixel with levels
// 0..255 and rows top-down. Anti-aliased outlines arrive in that form already;
// bitmap fonts and embedded bitmaps (1, 2 or 4 bits per pixel, or rows stored
// bottom-up) are converted by the engine and their levels stretched to 0..255.
class Coverage {
public:
    explicit Coverage(FT_GlyphSlot slot) : source(slot->bitmap)
    {
        if (source.pixel_mode == FT_PIXEL_MODE_GRAY && source.num_grays == 256 && source.pitch >= 0) {
            rows = source.buffer;
            pitch = source.pitch;
            return;
        }
        FT_Bitmap converted;
        FT_Bitmap_Init(&converted);
        if (FT_Bitmap_Convert(slot->library, &source, &converted, 1) == 0 && converted.buffer != nullptr) {
            const unsigned levels = converted.num_grays > 1 ? converted.num_grays - 1 : 1;
            const size_t size = size_t(converted.rows) * size_t(converted.pitch);
            stretched.resize(size);
            for (size_t i = 0; i < size; ++i)
                stretched[i] = uint8_t(std::min(255u, converted.buffer[i] * 255u / levels));
            rows = stretched.data();
            pitch = converted.pitch;
        }
        FT_Bitmap_Done(slot->library, &converted);
    }

    /// Row r of the bitmap, or null when the bitmap could not be converted.
    const uint8_t* row(unsigned r) const { return rows == nullptr ? nullptr : rows + size_t(r) * size_t(pitch); }

private:
    const FT_Bitmap& source;
    std::vector<uint8_t> stretched;
    const uint8_t* rows = nullptr;
    int pitch = 0;
};

} // namespace

FT_Int32 glyphLoadFlags(FT_Face face)
{
    const char* format = FT_Get_Font_Format(face);
    if (format != nullptr && std::strcmp(format, "TrueType") == 0)
        return FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT;
    return FT_LOAD_RENDER;
}

RenderedGlyph::RenderedGlyph(FT_Face face, uint32_t glyphIndex, XOffsetFix fixType, int32_t fontXOffset)
{
    clearError();
    error = FT_Load_Glyph(face, glyphIndex, glyphLoadFlags(face));
    if (error != 0)
        return;
    slot = face->glyph;
    width = int32_t(slot->bitmap.width);
    height = int32_t(slot->bitmap.rows);
    applyXOffsetFix(fixType, fontXOffset);
}

void RenderedGlyph::applyXOffsetFix(XOffsetFix fixType, int32_t fontXOffset)
{
    if (width == 0 || height == 0)
        return;
    int32_t offset = 0;
    if (fixType == XOffsetFix::glyph)
        offset = slot->bitmap_left >= 0 ? slot->bitmap_left : 0;
    else if (fixType == XOffsetFix::font)
        offset = fontXOffset + slot->bitmap_left;
    if (offset < 0)
        offset = 0;

    pixels = createBlankImage(width + offset, height);
    uint8_t* data = pixels->data();
    const Coverage coverage(slot);
    if (data != nullptr) {
        const size_t stride = size_t(pixels->width()) * pixels->bytesPerPixel();
        for (int32_t r = 0; r < height; ++r) {
            const uint8_t* source = coverage.row(unsigned(r));
            if (source == nullptr)
                break;
            uint8_t* out = data + size_t(r) * stride + size_t(offset) * 4;
            for (int32_t c = 0; c < width; ++c, out += 4) {
                out[0] = 255;
                out[1] = 255;
                out[2] = 255;
                out[3] = source[c];
            }
        }
    }
    width = pixels->width();
    height = pixels->height();
}

float RenderedGlyph::getAdvance() const
{
    return float(slot->advance.x) * 0.015625f;
}

int32_t RenderedGlyph::getXOffset() const
{
    return slot->bitmap_left;
}

int32_t RenderedGlyph::getTop() const
{
    return slot->bitmap_top;
}

void RenderedGlyph::copyTo(Image& page, int32_t x, int32_t y) const
{
    if (width != 0 && height != 0 && pixels)
        blitImage(*pixels, page, x, y);
}

void RenderedGlyph::release()
{
    pixels.reset();
}

} // namespace glyphkiln
