/*
 * Implements the RGBA drawing surface the inspection tools share: a size check, straight-alpha
 * blending of single pixels, filled and outlined rectangles built on that blend, and PNG output.
 * blendRect and outline both end in blend, so every drawing path clips to the canvas and blends
 * the same way. The constructor takes int32 sizes, so callers check fits before constructing.
 */
#include "Canvas.h"

#include "charset/CharacterText.h"
#include "format/PageFormat.h"
#include "format/Pixels.h"
#include "image/ImageFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace glyphkiln {

namespace {

uint8_t toByte(float value)
{
    // Values are clamped to [0, 1] before rounding, so floats out of range saturate instead of
    // wrapping.
    return uint8_t(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f));
}

} // namespace

const int32_t Canvas::largestSide = largestImageSide;

bool Canvas::fits(double width, double height)
{
    // Every comparison with NaN is false, so a size that is not finite fails as well.
    return width >= 1 && height >= 1 && width <= largestSide && height <= largestSide &&
           width * height <= double(largestPixels);
}

std::string Canvas::limits()
{
    return std::to_string(largestSide) + " pixels wide or high and " + std::to_string(largestPixels) +
           " pixels in all";
}

Canvas::Canvas(int32_t width, int32_t height, Color background)
    : pixels(width, height)
{
    fillRect(pixels, Rect{0, 0, pixels.width(), pixels.height()}, background);
}

void Canvas::blend(int32_t x, int32_t y, float r, float g, float b, float a)
{
    // Skipping a ≤ 0 also keeps alpha = a + kept above 0 for the division below.
    if (x < 0 || y < 0 || x >= width() || y >= height() || a <= 0.0f)
        return;
    uint8_t* p = pixels.data() + (size_t(y) * size_t(width()) + size_t(x)) * 4;
    // Source over destination with straight alpha; over an opaque destination
    // this is exactly the engine's blend, src × a + dst × (1 − a).
    const float destinationAlpha = p[3] / 255.0f;
    const float kept = destinationAlpha * (1.0f - a);
    // Example: a = 0.5 over an opaque pixel gives kept 0.5 and alpha 1, an even mix; over a
    // transparent pixel kept is 0, so the source colour is stored unchanged.
    const float alpha = a + kept;
    const float source[3] = {r, g, b};
    for (int channel = 0; channel < 3; ++channel)
        p[channel] = toByte((source[channel] * a + p[channel] / 255.0f * kept) / alpha);
    p[3] = toByte(alpha);
}

void Canvas::blendRect(const Rect& rect, Color color)
{
    // Only the part on the canvas is visited, however large the rectangle.
    const int32_t left = std::max(rect.x, 0);
    const int32_t top = std::max(rect.y, 0);
    // The sums are taken in 64 bits so a huge width or height cannot overflow before the clip.
    const auto right = int32_t(std::min<int64_t>(int64_t(rect.x) + rect.width, width()));
    const auto bottom = int32_t(std::min<int64_t>(int64_t(rect.y) + rect.height, height()));
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            blend(x, y, color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

void Canvas::outline(const Rect& rect, Color color)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    blendRect(Rect{rect.x, rect.y, rect.width, 1}, color);
    if (rect.height > 1)
        blendRect(Rect{rect.x, rect.y + rect.height - 1, rect.width, 1}, color);
    // The sides skip the top and bottom rows so no corner is blended twice; for a height of 1 or 2
    // their height is 0 or less and nothing is drawn.
    blendRect(Rect{rect.x, rect.y + 1, 1, rect.height - 2}, color);
    if (rect.width > 1)
        blendRect(Rect{rect.x + rect.width - 1, rect.y + 1, 1, rect.height - 2}, color);
}

bool Canvas::savePng(const std::string& path, std::ostream& err) const
{
    const size_t dot = path.find_last_of("./");
    // A dot marks the extension only when it comes after the last slash: "out.d/pic" has no
    // extension.
    const std::string extension = dot == std::string::npos || path[dot] != '.' ? "" : path.substr(dot + 1);
    std::string reason = "give a path ending in .png";
    // .png or .PNG: the extension in one case.
    const bool oneCase = extension == toLower(extension) || extension.find_first_of("abcdefghijklmnopqrstuvwxyz") ==
                                                                  std::string::npos;
    if (PageFormat(extension).kind() == PageFormat::png && oneCase) {
        StagedFile file(path);
        // errno is cleared so a stale value is not reported when the library fails without setting
        // one.
        errno = 0;
        if (saveImageFile(pixels, file) && file.commit())
            return true;
        reason = errno != 0 ? std::strerror(errno) : "the PNG library failed";
    }
    err << "Error: Unable to write \"" << path << "\": " << reason << "." << std::endl;
    return false;
}

} // namespace glyphkiln
