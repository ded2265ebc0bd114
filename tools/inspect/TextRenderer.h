#pragma once

#include "Canvas.h"
#include "package/FontPackage.h"
#include "format/GameEngine.h"

#include <cstdint>
#include <string>

namespace glyphkiln {

/// Doom 3's limits: a text scale up to 0.3 uses the 12 file, up to 0.6 the
/// 24 file, anything larger the 48 file.
constexpr float defaultSmallLimit = GameEngine().smallLimit();
/// See `defaultSmallLimit`.
constexpr float defaultMediumLimit = GameEngine().mediumLimit();

/// Where a text block lands and how large it is, in canvas pixels.
struct TextExtent {
    float width = 0;   ///< right-most pen position or quad edge
    float height = 0;  ///< from the top to the lowest glyph bottom of the last line
};

/// Draws text the way the engine's GUI renderer does: one font-data file
/// chosen by the text scale, glyph quads at the pen position sampled
/// bilinearly from their pages, the pen advanced by the scaled xSkip.
class TextRenderer {
public:
    /// Draws from `package` with the given file-choice limits.
    TextRenderer(FontPackage& package, float smallLimit, float mediumLimit);

    /// The file the engine uses at `scale`; null when that file is not loaded.
    const PackageSize* fileFor(float scale) const;
    /// The point size the engine uses at `scale`.
    int32_t sizeFor(float scale) const;
    /// scale × the chosen file's glyph scale; 0 when the file is not loaded.
    float useScale(float scale) const;

    /// The maximum height × useScale: the first baseline's distance below the
    /// block's top and the distance between baselines; 0 when the file is not loaded.
    float lineHeight(float scale) const;
    /// The size of `text` at `scale` without drawing it.
    TextExtent measure(const std::string& text, float scale) const;
    /// Draws `text` at `scale` in `color`, which the escapes ^1 to ^9 switch to
    /// the engine's table colours and ^0 back, with its block's top-left corner at
    /// (left, top): the first baseline lies the maximum height × useScale below
    /// `top`, and each "\n" moves down by as much again. Only the parts of
    /// glyphs on the canvas are drawn. False when the file for this scale is
    /// not loaded or the glyphs drawn by this renderer so far would cover more
    /// than `largestDrawnPixels` canvas pixels (the rest is left out).
    bool draw(Canvas& canvas, float left, float top, float scale, Color color, const std::string& text);

    /// The most canvas pixels one renderer draws glyphs over, overlaps counted
    /// each time: however glyphs are sized and overlap, drawing stays bounded.
    static constexpr int64_t largestDrawnPixels = Canvas::largestPixels * 4;

private:
    // Walks the text as the engine does, calling `glyph` for each drawn code
    // with its pen position, baseline and colour: `color` until a colour
    // escape switches it.
    template <typename Visit>
    void layout(const FontData& data, float useScale, const std::string& text, Color color, Visit glyph) const;
    void drawGlyph(Canvas& canvas, const GlyphRecord& record, float x, float baseline, float useScale, Color color);

    FontPackage& package;
    float smallLimit;
    float mediumLimit;
    int64_t drawnPixels = 0;
};

} // namespace glyphkiln
