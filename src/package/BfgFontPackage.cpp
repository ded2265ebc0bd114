#include "BfgFontPackage.h"

#include "../image/ImageFile.h"
#include "../image/ImageHeader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace glyphkiln {

namespace {

bool isFile(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool BfgFontPackage::isBfgFolder(const std::string& directory)
{
    return isFile(directory + "/" + bfgLayout::fontFileName);
}

BfgFontPackage::BfgFontPackage(std::string directory, std::string label, std::shared_ptr<ArchiveFiles> files)
    : archive(std::move(files)), root(std::move(directory)), shownAs(label.empty() ? root : std::move(label))
{
    readFontFile();
    // The engine tries the image formats in this order.
    for (const PageFormat& format : bfgLayout::textureFormats()) {
        const std::string name = bfgTextureFileName(format.extension());
        const std::string path = root + "/" + name;
        if (!fetch(path, largestImageFileBytes(false, largestImageSide)) || !isFile(path))
            continue;
        textureFile = name;
        image = loadImageFile(path, &hadAlpha);
        break;
    }
}

// An archive's entry is copied out first; false when it is not there or is refused.
bool BfgFontPackage::fetch(const std::string& path, uint64_t largestBytes)
{
    std::string refusal;
    if (!archive || archive->fetch(path, largestBytes, refusal))
        return true;
    if (!refusal.empty() && problem.empty())
        problem = refusal;
    return false;
}

// Reads 48.dat, never more than the largest font file plus one byte, so that
// a longer file is reported by its size and /dev/zero ends at once.
void BfgFontPackage::readFontFile()
{
    const size_t largest = bfgLayout::headerBytes +
                           bfgLayout::largestGlyphCount * (bfgLayout::recordBytes + bfgLayout::codePointBytes);
    const std::string path = root + "/" + bfgLayout::fontFileName;
    if (!fetch(path, largest + 1))
        return;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return;
    std::vector<uint8_t> bytes(largest + 1);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(size_t(file.gcount()));
    filePresent = !file.bad();
    fileLoaded = filePresent && decodeBfgFont(bytes, data, problem);
}

const BfgGlyph* BfgFontPackage::find(uint32_t codePoint) const
{
    const auto at = std::lower_bound(data.glyphs.begin(), data.glyphs.end(), codePoint,
                                     [](const BfgGlyph& glyph, uint32_t value) { return glyph.codePoint < value; });
    return at != data.glyphs.end() && at->codePoint == codePoint ? &*at : nullptr;
}

} // namespace glyphkiln
