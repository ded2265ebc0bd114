#include "TextRenderer.h"

#include "format/EngineNames.h"

#include <algorithm>
#include <cmath>

namespace glyphkiln {

namespace {

// The engine's loader computes its maximum height over codes 0 to 254.
int32_t maximumHeight(const FontData& data)
{
    int32_t height = 0;
    for (size_t code = 0; engineDrawsCode(int32_t(code)); ++code)
        height = std::max(height, data.glyphs[code].height);
    return height;
}

// How far the deepest glyph reaches below the baseline (in 64 bits: the
// fields are read from a file and may be anything).
int64_t maximumDescent(const FontData& data)
{
    int64_t descent = 0;
    for (size_t code = 0; engineDrawsCode(int32_t(code)); ++code)
        descent = std::max(descent, int64_t(data.glyphs[code].imageHeight) - data.glyphs[code].top);
    return descent;
}

// The canvas columns (or rows) whose pixel centres lie in [from, to), clipped
// to [0, count); `first` > `last` when there are none.
void centresWithin(double from, double to, int32_t count, int32_t& first, int32_t& last)
{
    const double low = std::max(double(std::ceil(float(from) - 0.5f)), 0.0);
    const double high = std::min(double(std::ceil(float(to) - 0.5f)) - 1, double(count) - 1);
    if (!(low <= high)) {
        first = 0;
        last = -1;
        return;
    }
    first = int32_t(low);
    last = int32_t(high);
}

bool isColourCode(const std::string& text, size_t at)
{
    return text[at] == '^' && at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9';
}

// The engine's colour table for the escapes ^1 to ^9.
const Color escapeColors[10] = {
    {},                    // ^0 is no table colour: it goes back to the text's own
    {255, 0, 0, 255},      // red
    {0, 255, 0, 255},      // green
    {255, 255, 0, 255},    // yellow
    {0, 0, 255, 255},      // blue
    {0, 255, 255, 255},    // cyan
    {255, 0, 255, 255},    // magenta
    {255, 255, 255, 255},  // white
    {128, 128, 128, 255},  // grey
    {0, 0, 0, 255},        // black
};

// The colour that the escape "^<digit>" switches to; the text's own alpha is kept.
Color escapeColor(char digit, Color textColor)
{
    if (digit == '0')
        return textColor;
    Color color = escapeColors[digit - '0'];
    color.a = textColor.a;
    return color;
}

// Straight RGBA of a page texel in [0, 1], the coordinates clamped to the page.
struct Texel {
    float r = 0, g = 0, b = 0, a = 0;
};

Texel texel(const uint8_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y)
{
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return Texel{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Bilinear filtering as a texture unit does it: (u, v) in texels, texel
// centres at half-integers, each channel interpolated on its own.
Texel sampleBilinear(const PixelBuffer& page, double u, double v)
{
    const int32_t width = page.width();
    const int32_t height = page.height();
    const uint8_t* pixels = page.data();
    // Coordinates from a damaged file may be anything; beyond the border
    // texel they all sample the same, so they are held there.
    const auto held = [](double coordinate, int32_t side) {
        return coordinate >= -1.0 ? std::min(coordinate, double(side)) : -1.0;
    };
    const double x = held(u - 0.5, width);
    const double y = held(v - 0.5, height);
    const int32_t x0 = int32_t(std::floor(x));
    const int32_t y0 = int32_t(std::floor(y));
    const float fx = float(x - x0);
    const float fy = float(y - y0);
    const Texel a = texel(pixels, width, height, x0, y0);
    const Texel b = texel(pixels, width, height, x0 + 1, y0);
    const Texel c = texel(pixels, width, height, x0, y0 + 1);
    const Texel d = texel(pixels, width, height, x0 + 1, y0 + 1);
    auto mix = [&](float p, float q, float r, float s) {
        return (p * (1 - fx) + q * fx) * (1 - fy) + (r * (1 - fx) + s * fx) * fy;
    };
    return Texel{mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

} // namespace

TextRenderer::TextRenderer(FontPackage& fonts, float small, float medium)
    : package(fonts), smallLimit(small), mediumLimit(medium)
{
}

int32_t TextRenderer::sizeFor(float scale) const
{
    if (scale <= smallLimit)
        return 12;
    if (scale <= mediumLimit)
        return 24;
    return 48;
}

const PackageSize* TextRenderer::fileFor(float scale) const
{
    const PackageSize* file = package.find(sizeFor(scale));
    return file != nullptr && file->loaded ? file : nullptr;
}

float TextRenderer::useScale(float scale) const
{
    const PackageSize* file = fileFor(scale);
    return file == nullptr ? 0.0f : scale * file->data.glyphScale;
}

float TextRenderer::lineHeight(float scale) const
{
    const PackageSize* file = fileFor(scale);
    return file == nullptr ? 0.0f : float(maximumHeight(file->data)) * useScale(scale);
}

template <typename Visit>
void TextRenderer::layout(const FontData& data, float scaleUsed, const std::string& text, Color color,
                          Visit glyph) const
{
    const float lineStep = float(maximumHeight(data)) * scaleUsed;
    Color current = color;
    float x = 0;
    float baseline = lineStep;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n') {
            x = 0;
            baseline += lineStep;
            continue;
        }
        // A colour code colours what follows and draws nothing itself.
        if (isColourCode(text, at)) {
            current = escapeColor(text[++at], color);
            continue;
        }
        const uint8_t code = uint8_t(text[at]);
        const GlyphRecord& record = data.glyphs[code];
        // The engine registers no material for code 255, so it draws nothing
        // there but still moves the pen.
        if (engineDrawsCode(code))
            glyph(record, x, baseline, current);
        x += float(record.xSkip) * scaleUsed;
    }
}

TextExtent TextRenderer::measure(const std::string& text, float scale) const
{
    TextExtent extent;
    const PackageSize* file = fileFor(scale);
    if (file == nullptr)
        return extent;
    const float scaleUsed = useScale(scale);
    float lastBaseline = float(maximumHeight(file->data)) * scaleUsed;
    layout(file->data, scaleUsed, text, Color{}, [&](const GlyphRecord& record, float x, float baseline, Color) {
        extent.width = std::max(extent.width, std::max(x + float(record.xSkip) * scaleUsed,
                                                       x + float(record.imageWidth) * scaleUsed));
        lastBaseline = std::max(lastBaseline, baseline);
    });
    const size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    lastBaseline = std::max(lastBaseline, float(lines) * float(maximumHeight(file->data)) * scaleUsed);
    extent.height = lastBaseline + float(maximumDescent(file->data)) * scaleUsed;
    return extent;
}

bool TextRenderer::draw(Canvas& canvas, float left, float top, float scale, Color color, const std::string& text)
{
    const PackageSize* file = fileFor(scale);
    if (file == nullptr)
        return false;
    const float scaleUsed = useScale(scale);
    layout(file->data, scaleUsed, text, color, [&](const GlyphRecord& record, float x, float baseline, Color tint) {
        drawGlyph(canvas, record, left + x, top + baseline, scaleUsed, tint);
    });
    return drawnPixels <= largestDrawnPixels;
}

void TextRenderer::drawGlyph(Canvas& canvas, const GlyphRecord& record, float x, float baseline, float scaleUsed,
                             Color color)
{
    // `pitch` and `bottom` play no part, as in the engine.
    const PixelBuffer* page = package.page(record.shaderName);
    const float quadWidth = float(record.imageWidth) * scaleUsed;
    const float quadHeight = float(record.imageHeight) * scaleUsed;
    if (page == nullptr || !(quadWidth > 0) || !(quadHeight > 0) || drawnPixels > largestDrawnPixels)
        return;
    const float quadTop = baseline - float(record.top) * scaleUsed;
    const double pageWidth = page->width();
    const double pageHeight = page->height();
    const float tint[4] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};

    // Rasterise like a GPU: every pixel whose centre lies inside the quad;
    // only those on the canvas are visited.
    int32_t firstColumn, lastColumn, firstRow, lastRow;
    centresWithin(double(x), double(x + quadWidth), canvas.width(), firstColumn, lastColumn);
    centresWithin(double(quadTop), double(quadTop + quadHeight), canvas.height(), firstRow, lastRow);
    if (firstColumn > lastColumn || firstRow > lastRow)
        return;
    drawnPixels += int64_t(lastColumn - firstColumn + 1) * int64_t(lastRow - firstRow + 1);
    if (drawnPixels > largestDrawnPixels)
        return;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        const double across = (row + 0.5 - quadTop) / quadHeight;
        const double v = (double(record.t) + across * (double(record.t2) - double(record.t))) * pageHeight;
        for (int32_t column = firstColumn; column <= lastColumn; ++column) {
            const double along = (column + 0.5 - x) / quadWidth;
            const double u = (double(record.s) + along * (double(record.s2) - double(record.s))) * pageWidth;
            const Texel sample = sampleBilinear(*page, u, v);
            canvas.blend(column, row, sample.r * tint[0], sample.g * tint[1], sample.b * tint[2],
                         sample.a * tint[3]);
        }
    }
}

} // namespace glyphkiln
