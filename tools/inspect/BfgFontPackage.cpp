/*
 * Loads a BFG font folder by decoding the font file's bytes into data and loading the first
 * texture image found by extension. filePresent and fileLoaded tell apart a file that could not be
 * read and one that failed to decode. find looks up a glyph by code point with a binary search
 * over data.glyphs.
 */
#include "BfgFontPackage.h"

#include "output/ImageFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace glyphkiln {

namespace {

bool isFile(const std::string& path)
{
    struct stat status;
    // Only regular files count; a directory with that name does not.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool BfgFontPackage::isBfgFolder(const std::string& directory)
{
    return isFile(directory + "/" + bfgLayout::fontFileName);
}

BfgFontPackage::BfgFontPackage(std::string directory, std::string label)
    : root(std::move(directory)), shownAs(label.empty() ? root : std::move(label))
{
    std::ifstream file(root + "/" + bfgLayout::fontFileName, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    filePresent = file.is_open() && !file.bad();
    fileLoaded = filePresent && decodeBfgFont(bytes, data, problem);
    // The engine tries the image formats in this order.
    for (const char* extension : {"tga", "png", "jpg"}) {
        const std::string name = std::string(bfgLayout::textureBaseName) + "." + extension;
        if (!isFile(root + "/" + name))
            continue;
        textureFile = name;
        image = loadImageFile(root + "/" + name, &hadAlpha);
        break;
    }
}

const BfgGlyph* BfgFontPackage::find(uint32_t codePoint) const
{
    // This relies on glyphs being sorted by ascending code point; when code points repeat, the
    // first match is returned.
    const auto at = std::lower_bound(data.glyphs.begin(), data.glyphs.end(), codePoint,
                                     [](const BfgGlyph& glyph, uint32_t value) { return glyph.codePoint < value; });
    return at != data.glyphs.end() && at->codePoint == codePoint ? &*at : nullptr;
}

} // namespace glyphkiln
