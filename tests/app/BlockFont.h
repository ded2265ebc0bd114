#pragma once

#include "TestSupport.h"
#include "glyph/FontEngine.h"

#include <memory>
#include <string>
#include <vector>

namespace glyphkiln::test {

/// One glyph of a generated bitmap font: a solid block of the given size.
struct Block {
    int32_t code;
    int32_t width;
    int32_t height;
    int32_t xOffset = 0;
    int32_t advance = 0; ///< 0: width + 1
};

/// A BDF font of solid blocks at 10 pixels, opened and sized, so that packing
/// and records are tested with real rendered glyphs of exactly chosen sizes.
class BlockFont {
public:
    explicit BlockFont(const std::vector<Block>& blocks);
    FontFace& face() { return *opened; }
    /// Renders the glyph of a code with a fix type.
    std::unique_ptr<RenderedGlyph> render(int32_t code, XOffsetFix fix = XOffsetFix::none);

private:
    TemporaryDirectory directory;
    FontEngine engine;
    std::unique_ptr<FontFace> opened;
};

} // namespace glyphkiln::test
