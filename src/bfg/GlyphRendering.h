#pragma once

#include "../glyph/FontFace.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphkiln {

/// One character's glyph at 48 points: its metrics in pixels and where its
/// coverage lies in the rendering's stores.
struct RenderedCharacter {
    uint32_t codePoint = 0;
    bool loaded = false;  ///< false when the engine could not load or render it
    int32_t width = 0;
    int32_t height = 0;
    int32_t top = 0;      ///< baseline to the top row, up positive
    int32_t left = 0;     ///< pen to the left column
    int32_t xSkip = 0;    ///< the advance, rounded to whole pixels
    /// Its `width` × `height` levels, rows from the top, in a block of the
    /// rendering; null for a glyph with nothing to draw.
    const uint8_t* levels = nullptr;
};

/// The glyphs of a set of characters rendered at one size, and the blocks that
/// hold their coverage, filled one after another by each thread; a block never
/// moves, so the glyphs point into it.
struct CharacterRendering {
    std::vector<RenderedCharacter> characters;
    std::vector<std::vector<std::unique_ptr<uint8_t[]>>> blocksByThread;
};

/// Loads and renders the glyphs of `codePoints` (which the font's Unicode map
/// holds) at `pointSize` on `threads` threads, each with a face of its own:
/// the calling thread with `face` (its Unicode map selected, at `pointSize`),
/// the others opened from `fontPath`. Glyphs wider or taller than `largestSide` keep their
/// metrics but are not rendered. False with `problem`, the end of an error
/// line, when a face cannot be opened or sized, or when `stopped` returns true.
bool renderCharacters(FontFace& face, const std::string& fontPath, const std::vector<uint32_t>& codePoints,
                      float pointSize, int32_t largestSide, unsigned threads, const std::function<bool()>& stopped,
                      CharacterRendering& rendering, std::string& problem);

} // namespace glyphkiln
