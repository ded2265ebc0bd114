/*
 * Reports a loaded BFG font as a text table or as JSON, and renders sample text with it into a PNG
 * preview. The preview splits the text into lines of code points and sizes the canvas from the
 * widest line and the line heights at every requested scale. It then draws the lines as one strip
 * per scale. Glyph lookups go through drawnGlyph, so the sizing pass and the drawing pass agree on
 * which glyph, if any, each code point uses.
 */
#include "BfgPackageOutput.h"

#include "Canvas.h"
#include "PackageDump.h"
#include "charset/CharacterText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>

namespace glyphkiln {

namespace {

const int32_t margin = 8;
const float lineSpacing = 1.15f;

// The glyph the engine draws for a code point: its own, else "*", else none.
const BfgGlyph* drawnGlyph(const BfgFontPackage& package, uint32_t codePoint)
{
    const BfgGlyph* glyph = package.find(codePoint);
    // When neither the code point nor '*' has a glyph the result is null, and callers skip the
    // character without advancing the pen.
    return glyph != nullptr ? glyph : package.find('*');
}

// The result always has at least one line: "a\nb" gives two lines, and a trailing newline adds an
// empty last line.
std::vector<std::vector<uint32_t>> linesOf(const std::string& text)
{
    std::vector<uint32_t> codePoints;
    fromUtf8(text, codePoints);
    std::vector<std::vector<uint32_t>> lines(1);
    for (uint32_t codePoint : codePoints) {
        if (codePoint == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(codePoint);
    }
    return lines;
}

float lineWidth(const BfgFontPackage& package, const std::vector<uint32_t>& line, float scale)
{
    // The width is the sum of pen advances, xSkip × scale, not of quad extents, matching how the
    // draw loop moves x.
    float width = 0;
    for (uint32_t codePoint : line)
        if (const BfgGlyph* glyph = drawnGlyph(package, codePoint))
            width += float(glyph->xSkip) * scale;
    return width;
}

// One glyph's quad, its texels sampled at each covered pixel's centre.
void drawGlyph(Canvas& canvas, const PixelBuffer& texture, const BfgGlyph& glyph, float x, float y, float scale,
               Color color)
{
    const float left = x + float(glyph.left) * scale;
    const float top = y - float(glyph.top) * scale;
    const float right = left + float(glyph.width) * scale;
    const float bottom = top + float(glyph.height) * scale;
    // Every pixel the scaled quad touches is visited; the centre test below drops pixels whose
    // centre falls outside the quad.
    for (int32_t py = int32_t(std::floor(top)); py < int32_t(std::ceil(bottom)); ++py)
        for (int32_t px = int32_t(std::floor(left)); px < int32_t(std::ceil(right)); ++px) {
            // u and v are texel offsets within the glyph, sampled nearest by truncation. Example:
            // at scale 2 with a left edge of 12, pixel 12 has its centre at 12.5, so u = 0.25 and
            // texel s + 0 is read.
            const float u = (float(px) + 0.5f - left) / scale, v = (float(py) + 0.5f - top) / scale;
            if (u < 0 || v < 0 || u >= glyph.width || v >= glyph.height)
                continue;
            // Clamping keeps a glyph whose s + width runs past the texture from reading outside
            // it.
            const int32_t tx = std::min(int32_t(glyph.s) + int32_t(u), texture.width() - 1);
            const int32_t ty = std::min(int32_t(glyph.t) + int32_t(v), texture.height() - 1);
            const uint8_t* texel = texture.data() + (size_t(ty) * size_t(texture.width()) + size_t(tx)) * 4;
            // Only the texel's alpha is used, scaled by the colour's alpha; every covered pixel
            // takes the same colour.
            canvas.blend(px, py, color.r / 255.0f, color.g / 255.0f, color.b / 255.0f,
                         texel[3] / 255.0f * color.a / 255.0f);
        }
}

} // namespace

bool printBfgTable(const BfgFontPackage& package, std::ostream& out)
{
    if (!package.loaded()) {
        out << package.label() << ": " << bfgLayout::fontFileName << " not loaded." << std::endl;
        return false;
    }
    const BfgFont& font = package.font();
    out << package.label() << ": point size " << font.pointSize << ", ascender " << font.ascender << ", descender "
        << font.descender << ", " << font.glyphs.size() << " characters" << std::endl;
    out << "code      char  width height   top  left xSkip     s     t" << std::endl;
    for (const BfgGlyph& glyph : font.glyphs) {
        // An unprintable code point gets no character and one extra space, which keeps the metric
        // columns aligned after one-column characters.
        const std::string character = isPrintableCodePoint(glyph.codePoint) ? toUtf8(glyph.codePoint) : "";
        out << std::left << std::setw(10) << unicodeName(glyph.codePoint) << character
            << std::string(character.empty() ? 4 : 3, ' ') << std::right << std::setw(6) << int(glyph.width)
            << std::setw(7) << int(glyph.height) << std::setw(6) << int(glyph.top) << std::setw(6) << int(glyph.left)
            << std::setw(6) << int(glyph.xSkip) << std::setw(6) << glyph.s << std::setw(6) << glyph.t << "\n";
    }
    out << std::flush;
    return true;
}

bool printBfgJson(const BfgFontPackage& package, std::ostream& out)
{
    out << "{\n  \"directory\": " << jsonString(package.label()) << ",\n  \"format\": \"bfg\",\n  \"loaded\": "
        << (package.loaded() ? "true" : "false");
    // The texture is reported even when the font file did not load, since this comes before the
    // early return.
    if (package.texture() != nullptr)
        out << ",\n  \"texture\": {\"file\": " << jsonString(package.textureName())
            << ", \"width\": " << package.texture()->width() << ", \"height\": " << package.texture()->height() << "}";
    if (!package.loaded()) {
        out << "\n}" << std::endl;
        return false;
    }
    const BfgFont& font = package.font();
    out << ",\n  \"pointSize\": " << font.pointSize << ", \"ascender\": " << font.ascender
        << ", \"descender\": " << font.descender << ",\n  \"glyphs\": [";
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        const BfgGlyph& glyph = font.glyphs[i];
        out << (i == 0 ? "\n" : ",\n") << "    {\"codePoint\": " << glyph.codePoint
            << ", \"width\": " << int(glyph.width) << ", \"height\": " << int(glyph.height)
            << ", \"top\": " << int(glyph.top) << ", \"left\": " << int(glyph.left)
            << ", \"xSkip\": " << int(glyph.xSkip) << ", \"s\": " << glyph.s << ", \"t\": " << glyph.t << "}";
    }
    out << "\n  ]\n}" << std::endl;
    return true;
}

bool writeBfgPreview(const BfgFontPackage& package, const BfgPreviewOptions& options, const std::string& path,
                     std::ostream& out, std::ostream& err)
{
    if (!package.loaded() || package.texture() == nullptr) {
        err << "Error: The preview needs " << bfgLayout::fontFileName << " and its texture, loaded." << std::endl;
        return false;
    }
    const std::vector<std::vector<uint32_t>> lines = linesOf(options.text);
    // The floor of 1 lets lines advance even for a font whose header gives no positive ascender.
    const float ascender = std::max<float>(package.font().ascender, 1);
    float widest = 0;
    float height = float(margin);
    for (float scale : options.scales) {
        for (const std::vector<uint32_t>& line : lines)
            widest = std::max(widest, lineWidth(package, line, scale));
        // Example: an ascender of 40 at scale 1 with two lines adds 40 × 1.15 × 2 + 8 = 100 rows
        // to the starting margin of 8, giving 108.
        height += ascender * lineSpacing * scale * float(lines.size()) + float(margin);
    }
    // A width of 0 fits the widest line at any scale plus both margins: a widest line of 199.5
    // gives 200 + 16 = 216.
    const double width = options.width > 0 ? options.width : std::ceil(double(widest)) + 2 * margin;
    // This check comes before the int32 casts, so a huge scale or a long text is reported instead
    // of overflowing.
    if (!Canvas::fits(width, std::ceil(double(height)))) {
        err << "Error: The preview would be beyond the largest picture of " << Canvas::limits()
            << "; give a smaller --scale or a shorter --text." << std::endl;
        return false;
    }
    Canvas canvas(int32_t(width), int32_t(std::ceil(height)), options.background);
    float y = float(margin);
    for (float scale : options.scales) {
        for (const std::vector<uint32_t>& line : lines) {
            // Glyph quads hang from the baseline, which lies one scaled ascender below the top of
            // the line.
            const float baseline = y + ascender * scale;
            float x = float(margin);
            for (uint32_t codePoint : line) {
                const BfgGlyph* glyph = drawnGlyph(package, codePoint);
                if (glyph == nullptr)
                    continue;
                drawGlyph(canvas, *package.texture(), *glyph, x, baseline, scale, options.color);
                x += float(glyph->xSkip) * scale;
            }
            y += ascender * lineSpacing * scale;
        }
        // Each scale's strip ends with a margin, as the height sum above expects.
        y += float(margin);
    }
    if (!canvas.savePng(path, err))
        return false;
    out << "Wrote preview \"" << path << "\" (" << canvas.width() << " x " << canvas.height() << ")." << std::endl;
    return true;
}

} // namespace glyphkiln
