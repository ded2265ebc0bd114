/*
 * Builds a PNG preview of a font package. `write` first measures every requested scale as a strip,
 * with an optional label line above the text, to size the canvas. It then draws each strip with
 * one `TextRenderer` and saves the result. Labels use the package's own glyphs and are dropped
 * when the file for the label scale is not loaded.
 */
#include "PreviewPicture.h"

#include "TextRenderer.h"
#include "format/EngineNames.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace glyphkiln {

namespace {

// Labels are drawn with the package's own glyphs at the scale where the 12
// file is drawn one texel per pixel with the default limits.
const float labelScale = 0.25f;
const int32_t labelGap = 4;

std::string decimal(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

PreviewPicture::PreviewPicture(FontPackage& fonts, PreviewOptions chosen) : package(fonts), options(std::move(chosen)) {}

std::string PreviewPicture::label(float scale) const
{
    // A fresh renderer is built for each label, and only its file choice and `useScale` are read.
    TextRenderer renderer(package, options.smallLimit, options.mediumLimit);
    return "scale " + decimal(scale) + "   " + fontDataBaseName(renderer.sizeFor(scale)) + "   useScale " +
           decimal(renderer.useScale(scale));
}

bool PreviewPicture::write(const std::string& path, std::ostream& out, std::ostream& err)
{
    TextRenderer renderer(package, options.smallLimit, options.mediumLimit);
    // `canLabel` is decided once, so every strip either has its label or none, keeping measuring
    // and drawing in step.
    const bool canLabel = options.labelled && renderer.fileFor(labelScale) != nullptr;

    // First pass: where every strip goes, so the canvas can be made to fit.
    struct Strip {
        float scale;
        float labelTop;
        float textTop;
    };
    std::vector<Strip> strips;
    float y = margin;
    float widest = 0;
    for (float scale : options.scales) {
        if (renderer.fileFor(scale) == nullptr) {
            err << "Error: " << fontDataFileName(renderer.sizeFor(scale)) << " is needed for scale " << decimal(scale)
                << " but cannot be loaded." << std::endl;
            return false;
        }
        Strip strip{scale, y, y};
        if (canLabel) {
            const TextExtent labelExtent = renderer.measure(label(scale), labelScale);
            widest = std::max(widest, labelExtent.width);
            strip.textTop = y + std::ceil(labelExtent.height) + labelGap;
        }
        const TextExtent extent = renderer.measure(options.text, scale);
        widest = std::max(widest, extent.width);
        // For example, with margin 8, textTop 8 and text height 20.3, the next strip starts at 8 +
        // 21 + 16 = 45.
        y = strip.textTop + std::ceil(extent.height) + 2 * margin;
        strips.push_back(strip);
    }
    const double width = options.width > 0 ? options.width : std::ceil(double(widest)) + 2 * margin;
    // The last strip added two margins below itself, but the bottom needs one, so one is taken
    // back; the height is never below 1.
    const double height = std::max(std::floor(double(y)) - margin, 1.0);
    if (!Canvas::fits(width, height)) {
        // The 1e15 bound keeps the int64 conversion in range; huge or infinite sizes get a worded
        // message instead.
        const bool finite = width < 1e15 && height < 1e15;
        err << "Error: The preview would be "
            << (finite ? std::to_string(int64_t(width)) + " x " + std::to_string(int64_t(height))
                       : std::string("without a finite size"))
            << ", beyond the largest picture of " << Canvas::limits() << "; give a smaller --scale or a shorter --text."
            << std::endl;
        return false;
    }

    Canvas canvas(int32_t(width), int32_t(height), options.background);
    Color labelColor = options.color;
    // Labels get three fifths of the text's alpha; for example, 255 becomes 153.
    labelColor.a = uint8_t(labelColor.a * 3 / 5);
    for (const Strip& strip : strips) {
        // One renderer serves every strip, so its drawn-pixel count accumulates over the whole
        // picture; each label is drawn before its text.
        const bool drawn =
            (!canLabel || renderer.draw(canvas, margin, strip.labelTop, labelScale, labelColor, label(strip.scale))) &&
            renderer.draw(canvas, margin, strip.textTop, strip.scale, options.color, options.text);
        if (!drawn) {
            err << "Error: The preview's glyphs would cover more than " << TextRenderer::largestDrawnPixels
                << " pixels; the package's metrics are beyond any font." << std::endl;
            return false;
        }
        out << "Preview: scale " << decimal(strip.scale) << " uses " << fontDataFileName(renderer.sizeFor(strip.scale))
            << ", useScale " << decimal(renderer.useScale(strip.scale)) << ", first baseline at y = "
            << decimal(strip.textTop + renderer.lineHeight(strip.scale)) << "." << std::endl;
    }
    if (!canvas.savePng(path, err))
        return false;
    out << "Wrote " << path << " (" << canvas.width() << " x " << canvas.height() << ")." << std::endl;
    return true;
}

} // namespace glyphkiln
