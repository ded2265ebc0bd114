/*
 * Checks a BFG font package the way the engine reads it and records each problem as one line of
 * text. run clears the list and checks the font file: whether it is present and loaded, then its
 * point size, order and required characters. It then checks the texture's size, alpha and each
 * glyph's rectangle and border, and the folder name. It returns true only when no line was added.
 * print writes those lines and the font's figures, then either a count or the name a GUI uses.
 */
#include "BfgPackageCheck.h"

#include "../charset/CharacterText.h"
#include "../format/PageFormat.h"

#include <cstdio>

namespace glyphkiln {

namespace {

// Problems of one kind listed before the rest are only counted.
const size_t reportedGlyphs = 20;

// Drops trailing slashes, then keeps what follows the last slash: "mods/newfonts/abc//" gives
// "abc", and a path without any slash comes back whole.
std::string folderNameOf(const std::string& directory)
{
    std::string path = directory;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the alpha byte of an RGBA pixel, four bytes per pixel. Any position off the texture reads
// as 0, so a border ring that runs past the texture edge counts as transparent.
uint8_t alphaAt(const PixelBuffer& texture, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= texture.width() || y >= texture.height())
        return 0;
    return texture.data()[(size_t(y) * size_t(texture.width()) + size_t(x)) * 4 + 3];
}

} // namespace

void BfgPackageCheck::report(const std::string& message)
{
    problems.push_back(message);
}

bool BfgPackageCheck::run()
{
    problems.clear();
    const std::string dat = bfgLayout::fontFileName;
    // The three font-file states exclude each other. Only a loaded font is checked for point size,
    // order and characters, but the texture and folder checks run in every case.
    if (!package.present()) {
        report(dat + ": missing; the engine uses its default font instead.");
    } else if (!package.loaded()) {
        report(dat + ": " + package.loadProblem() + " The engine cannot load it.");
    } else {
        if (package.font().pointSize != bfgLayout::pointSize)
            report(dat + ": point size " + std::to_string(package.font().pointSize) + ", not 48.");
        checkOrderAndCharacters();
    }
    checkTexture();
    checkFolderName();
    return problems.empty();
}

// The engine finds characters by binary search, draws "*" for missing ones and
// needs the space between words.
void BfgPackageCheck::checkOrderAndCharacters()
{
    const std::vector<BfgGlyph>& glyphs = package.font().glyphs;
    // A duplicate code point also fails this test. Only the first break in order is reported, then
    // the scan stops.
    for (size_t i = 1; i < glyphs.size(); ++i)
        if (glyphs[i].codePoint <= glyphs[i - 1].codePoint) {
            report(std::string(bfgLayout::fontFileName) + ": code points not strictly ascending at entry " +
                   std::to_string(i) + " (" + unicodeName(glyphs[i].codePoint) + " after " +
                   unicodeName(glyphs[i - 1].codePoint) + "); the engine's search misses characters.");
            break;
        }
    bool hasStar = false;
    bool hasSpace = false;
    for (const BfgGlyph& glyph : glyphs) {
        hasStar = hasStar || glyph.codePoint == '*';
        hasSpace = hasSpace || glyph.codePoint == ' ';
    }
    if (!hasStar)
        report(std::string(bfgLayout::fontFileName) + ": no \"*\" (U+002A); missing characters draw nothing.");
    if (!hasSpace)
        report(std::string(bfgLayout::fontFileName) + ": no space (U+0020); every space draws as \"*\".");
}

void BfgPackageCheck::checkTexture()
{
    const std::string expected = bfgTextureFileName(PageFormat(PageFormat::tga).extension());
    if (package.textureName().empty()) {
        report(expected + ": missing; the engine draws its default image instead.");
        return;
    }
    const PixelBuffer* texture = package.texture();
    if (texture == nullptr) {
        report(package.textureName() + ": cannot be read.");
        return;
    }
    const std::string& name = package.textureName();
    if (texture->width() % 4 != 0 || texture->height() % 4 != 0)
        report(name + ": " + std::to_string(texture->width()) + " x " + std::to_string(texture->height()) +
               " pixels, not multiples of 4; the engine places glyphs off their pixels.");
    bool anyAlpha = false;
    // Stops at the first non-zero alpha. The result is used only when the file had an alpha
    // channel, since a file without one already gets its own line.
    const size_t pixels = size_t(texture->width()) * size_t(texture->height());
    for (size_t i = 0; i < pixels && !anyAlpha; ++i)
        anyAlpha = texture->data()[i * 4 + 3] != 0;
    if (!package.textureHadAlpha())
        report(name + ": no alpha channel; every glyph draws as a solid box.");
    else if (!anyAlpha)
        report(name + ": alpha zero everywhere; no glyph is visible.");
    if (!package.loaded())
        return;
    // `before` marks where the per-glyph lines start, so the summary line lands right after the
    // 20th of them. checkGlyph adds at most one line per glyph. Once the limit is passed, each new
    // line is removed at once but its glyph is still counted in `faults`.
    const size_t before = problems.size();
    size_t faults = 0;
    for (const BfgGlyph& glyph : package.font().glyphs) {
        const size_t counted = problems.size();
        checkGlyph(glyph, *texture);
        if (problems.size() > counted && ++faults > reportedGlyphs)
            problems.pop_back();
    }
    if (faults > reportedGlyphs)
        problems.insert(problems.begin() + ptrdiff_t(before) + ptrdiff_t(reportedGlyphs),
                        "... and " + std::to_string(faults - reportedGlyphs) + " more glyphs with problems.");
}

// Texture coordinates reach half a pixel beyond a glyph's rectangle: the
// rectangle must lie in the texture with transparent pixels round it.
void BfgPackageCheck::checkGlyph(const BfgGlyph& glyph, const PixelBuffer& texture)
{
    if (glyph.width == 0 || glyph.height == 0)
        return;
    const std::string which = unicodeName(glyph.codePoint);
    if (glyph.s + glyph.width > texture.width() || glyph.t + glyph.height > texture.height()) {
        report(which + ": rectangle " + std::to_string(glyph.s) + "," + std::to_string(glyph.t) + " " +
               std::to_string(glyph.width) + " x " + std::to_string(glyph.height) + " reaches beyond the texture.");
        return;
    }
    // The ring lies one pixel outside the rectangle, corners included. For s 10, t 20 and 5 x 8 it
    // runs over x 9..15 and y 19..28. Both loops stop at the first non-zero alpha.
    const int32_t left = glyph.s - 1, top = glyph.t - 1;
    const int32_t right = glyph.s + glyph.width, bottom = glyph.t + glyph.height;
    bool clear = true;
    for (int32_t x = left; x <= right && clear; ++x)
        clear = alphaAt(texture, x, top) == 0 && alphaAt(texture, x, bottom) == 0;
    for (int32_t y = top; y <= bottom && clear; ++y)
        clear = alphaAt(texture, left, y) == 0 && alphaAt(texture, right, y) == 0;
    if (!clear)
        report(which + ": no transparent border round its rectangle; a neighbour's pixels show at its edges.");
}

// The engine lowers the texture's path, and on Linux only the file name is
// matched without regard to case.
void BfgPackageCheck::checkFolderName()
{
    const std::string name = folderNameOf(package.directory());
    if (toLower(name) != name)
        report("folder \"" + name + "\": holds capitals; the engine loads " + bfgLayout::fontFileName +
               " but never finds the texture.");
}

void BfgPackageCheck::print(std::ostream& out) const
{
    out << "Doom 3 BFG font \"" << package.label() << "\"" << std::endl;
    for (const std::string& line : problems)
        out << "  " << line << std::endl;
    if (package.loaded() && package.texture() != nullptr)
        out << package.font().glyphs.size() << " characters, ascender " << package.font().ascender
            << ", descender " << package.font().descender << ", texture " << package.texture()->width() << " x "
            << package.texture()->height() << "." << std::endl;
    // The GUI line appears only for a package without problems, and it uses the same last-folder
    // name that checkFolderName tested.
    if (!problems.empty()) {
        out << problems.size() << (problems.size() == 1 ? " problem found." : " problems found.") << std::endl;
        return;
    }
    out << "No problems found." << std::endl
        << "Use it in a GUI with: font \"fonts/" << folderNameOf(package.directory()) << "\"" << std::endl;
}

} // namespace glyphkiln
