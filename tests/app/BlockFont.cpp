/*
 * Generates BDF font text from Block descriptions, writes it into a temporary directory and opens
 * it through the font engine at point size 10. bdfText builds the header from the largest extents
 * of all blocks, then each glyph's encoding, advance, bounding box and rows of set bits; the
 * constructor calls startImages before anything else.
 */
#include "BlockFont.h"

#include <algorithm>
#include <sstream>

namespace glyphkiln::test {

namespace {

// Each row is the block's width in set bits, left-aligned and padded to whole bytes in hex: width
// 10 gives bytes 0xFF then 0xC0, "FFC0"; width 0 gives an empty row.
std::string blockRow(int32_t width)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string row;
    for (int32_t bit = 0; bit < ((width + 7) / 8) * 8; bit += 8) {
        const int32_t set = std::min(8, width - bit);
        const unsigned byte = (0xFF00u >> set) & 0xFFu;
        row += hex[byte >> 4];
        row += hex[byte & 15];
    }
    return row;
}

std::string bdfText(const std::vector<Block>& blocks)
{
    // Starting at 1 keeps the bounding box non-empty even when every glyph is empty; minOffset
    // holds the most negative xOffset, so the box width reaches that far left.
    int32_t maxWidth = 1, maxHeight = 1, minOffset = 0;
    for (const Block& b : blocks) {
        maxWidth = std::max(maxWidth, b.width + std::max(0, b.xOffset));
        maxHeight = std::max(maxHeight, b.height);
        minOffset = std::min(minOffset, b.xOffset);
    }
    std::ostringstream s;
    s << "STARTFONT 2.1\nFONT -test-Blocks-Medium-R-Normal--10-100-72-72-C-100-ISO10646-1\nSIZE 10 72 72\n"
      << "FONTBOUNDINGBOX " << maxWidth - minOffset << " " << maxHeight << " " << minOffset << " 0\n"
      << "STARTPROPERTIES 6\nFAMILY_NAME \"Blocks\"\nPIXEL_SIZE 10\nFONT_ASCENT " << maxHeight
      << "\nFONT_DESCENT 0\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n"
      << "CHARS " << blocks.size() << "\n";
    for (const Block& b : blocks) {
        const int32_t advance = b.advance != 0 ? b.advance : b.width + 1;
        s << "STARTCHAR c" << b.code << "\nENCODING " << b.code << "\nSWIDTH 500 0\nDWIDTH " << advance
          << " 0\nBBX " << b.width << " " << b.height << " " << b.xOffset << " 0\nBITMAP\n";
        for (int32_t row = 0; row < b.height; ++row)
            s << blockRow(b.width) << "\n";
        s << "ENDCHAR\n";
    }
    s << "ENDFONT\n";
    return s.str();
}

} // namespace

BlockFont::BlockFont(const std::vector<Block>& blocks)
{
    startImages();
    const std::string text = bdfText(blocks);
    const std::string path = directory / "blocks.bdf";
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
    // opened stays null when the engine cannot open the file, and only then is the size left
    // unset.
    opened = engine.openFace(path);
    if (opened)
        opened->setPointSize(10);
}

std::unique_ptr<RenderedGlyph> BlockFont::render(int32_t code, XOffsetFix fix)
{
    return opened->renderGlyph(opened->getGlyphIndex(code), fix);
}

} // namespace glyphkiln::test
