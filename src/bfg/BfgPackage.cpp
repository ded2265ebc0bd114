/*
 * Checks that a rendered glyph's metrics fit the BFG font format, and turns rendered glyphs into a
 * BFG font and its coverage texture. buildBfgPackage gives each drawn glyph a cell with a gutter
 * on every side and lets packSmallest find the smallest texture for the cells. It then copies each
 * glyph's coverage into its cell and records its metrics and texture position in the font, in the
 * order the characters were given.
 */
#include "BfgPackage.h"

#include "../atlas/SkylinePacker.h"

#include <cstring>
#include <new>

namespace glyphkiln {

std::string outsideBfgRanges(const RenderedCharacter& character)
{
    const auto side = [](int32_t value) { return value >= 0 && value <= bfgLayout::largestSide; };
    const auto offset = [](int32_t value) {
        return value >= bfgLayout::smallestOffset && value <= bfgLayout::largestOffset;
    };
    const std::string pixels = " pixels";
    // Checks run in this order and only the first failure is reported; empty means every metric
    // fits.
    if (!side(character.width))
        return "is " + std::to_string(character.width) + pixels + " wide";
    if (!side(character.height))
        return "is " + std::to_string(character.height) + pixels + " tall";
    if (!side(character.xSkip))
        return "advances " + std::to_string(character.xSkip) + pixels;
    if (!offset(character.top))
        return "has its top " + std::to_string(character.top) + pixels + " above the baseline";
    if (!offset(character.left))
        return "begins " + std::to_string(character.left) + pixels + " from the pen";
    return "";
}

namespace {

// The rectangle a glyph takes in the texture, its gutter included; empty for
// a glyph with nothing to draw.
Rect cellOf(const RenderedCharacter& character)
{
    // The packer skips an empty cell, so such a glyph gets no place.
    if (character.width == 0 || character.height == 0)
        return Rect{};
    return Rect{0, 0, character.width + 2 * bfgGutter, character.height + 2 * bfgGutter};
}

void draw(const RenderedCharacter& character, const Rect& cell, CoverageAtlas& atlas)
{
    // A glyph with metrics alone has no levels to copy.
    if (character.levels == nullptr)
        return;
    const size_t width = size_t(character.width);
    for (int32_t row = 0; row < character.height; ++row) {
        // Rows advance by the atlas width; the gutter offsets both row and column, so the gutter
        // pixels keep the zero the atlas was allocated with.
        uint8_t* out = atlas.levels.get() + size_t(cell.y + bfgGutter + row) * size_t(atlas.width) + size_t(cell.x) +
                       bfgGutter;
        std::memcpy(out, character.levels + size_t(row) * width, width);
    }
}

} // namespace

std::optional<BfgPackage> buildBfgPackage(const std::vector<const RenderedCharacter*>& characters, int16_t ascender,
                                          int16_t descender)
{
    std::vector<Rect> cells;
    cells.reserve(characters.size());
    int64_t borderedArea = 0;
    for (const RenderedCharacter* character : characters) {
        cells.push_back(cellOf(*character));
        // Only drawn glyphs count toward fill, each with a one-pixel border on every side.
        if (cells.back().area() > 0)
            borderedArea += int64_t(character->width + 2) * (character->height + 2);
    }
    // cells and bin->places share the characters' indexes.
    const std::optional<PackedBin> bin = packSmallest(cells, bfgTextureStep, largestBfgTextureSide);
    if (!bin)
        return std::nullopt;

    BfgPackage package;
    package.font.pointSize = bfgLayout::pointSize;
    package.font.ascender = ascender;
    package.font.descender = descender;
    CoverageAtlas& atlas = package.atlas;
    atlas.width = bin->width;
    atlas.height = bin->height;
    // Zeroed by calloc: pages of the texture no glyph touches cost no memory.
    atlas.levels.reset(static_cast<uint8_t*>(std::calloc(size_t(atlas.width) * size_t(atlas.height), 1)));
    // A failed allocation throws rather than returning none, which means only that no texture
    // holds the glyphs.
    if (!atlas.levels)
        throw std::bad_alloc();
    // Example: 1000 bordered pixels in a 64 × 64 texture give a fill of about 0.24.
    atlas.fill = double(borderedArea) / (double(atlas.width) * double(atlas.height));
    for (size_t i = 0; i < characters.size(); ++i) {
        const RenderedCharacter& character = *characters[i];
        const Rect& cell = bin->places[i];
        draw(character, cell, atlas);
        BfgGlyph glyph;
        glyph.codePoint = character.codePoint;
        // The narrowing casts rely on the caller passing only glyphs within the format's ranges.
        glyph.width = uint8_t(character.width);
        glyph.height = uint8_t(character.height);
        glyph.top = int8_t(character.top);
        glyph.left = int8_t(character.left);
        glyph.xSkip = uint8_t(character.xSkip);
        // s and t point past the gutter to the glyph's top-left pixel; empty glyphs leave them as
        // BfgGlyph sets them.
        if (cells[i].area() > 0) {
            glyph.s = uint16_t(cell.x + bfgGutter);
            glyph.t = uint16_t(cell.y + bfgGutter);
        }
        package.font.glyphs.push_back(glyph);
    }
    return package;
}

} // namespace glyphkiln
