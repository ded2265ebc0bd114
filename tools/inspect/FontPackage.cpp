/*
 * Loads a font package. The constructor sizes and parses each of the engine's font-data files at
 * once. Texture pages are decoded from `.tga` only when a shader name is first asked for, then
 * cached by that name. `page` and `pageHadAlpha` share the same cache entry, so a page that failed
 * to decode is remembered and never retried.
 */
#include "FontPackage.h"

#include "output/ImageFile.h"
#include "format/EngineNames.h"

#include <sys/stat.h>

namespace glyphkiln {


namespace {


// Only regular files count, so a directory that happens to carry the data file's name is reported
// as absent rather than given a size.
bool fileSize(const std::string& path, size_t& bytes)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    bytes = size_t(info.st_size);
    return true;
}

} // namespace

FontPackage::FontPackage(std::string directory, std::string ddsDirectory, std::string label)
    : root(std::move(directory)), ddsRoot(std::move(ddsDirectory)), shownAs(std::move(label))
{
    // Empty arguments fall back to the package directory, which is what makes `ddsBeside()` true
    // and the label the plain path.
    if (ddsRoot.empty())
        ddsRoot = root;
    if (shownAs.empty())
        shownAs = root;
    for (size_t i = 0; i < engineFontSizes.size(); ++i) {
        PackageSize& file = files[i];
        file.size = engineFontSizes[i];
        file.fileName = fontDataFileName(file.size);
        const std::string path = root + "/" + file.fileName;
        file.present = fileSize(path, file.bytes);
        // Parsing is tried only for a file that exists, so `loaded` always implies `present`.
        file.loaded = file.present && FontDataReader::read(path, file.data);
    }
}

const PackageSize* FontPackage::find(int32_t size) const
{
    for (const PackageSize& file : files)
        if (file.size == size)
            return &file;
    return nullptr;
}

std::string FontPackage::pagePath(const std::string& shaderName, const std::string& extension) const
{
    return root + "/" + pageNameOf(shaderName) + "." + extension;
}

std::string FontPackage::ddsPagePath(const std::string& shaderName) const
{
    return ddsRoot + "/" + pageNameOf(shaderName) + ".dds";
}

const FontPackage::PageFile& FontPackage::pageFile(const std::string& shaderName)
{
    auto found = pages.find(shaderName);
    if (found == pages.end()) {
        PageFile file;
        // A shader name with no page name still gets an entry with a null image, cached like a
        // failed decode.
        if (!pageNameOf(shaderName).empty())
            file.image = loadImageFile(pagePath(shaderName, "tga"), &file.hadAlpha);
        found = pages.emplace(shaderName, std::move(file)).first;
    }
    return found->second;
}

const PixelBuffer* FontPackage::page(const std::string& shaderName)
{
    return pageFile(shaderName).image.get();
}

bool FontPackage::pageHadAlpha(const std::string& shaderName)
{
    const PageFile& file = pageFile(shaderName);
    // `hadAlpha` is only meaningful when decoding succeeded, so a missing or undecodable page
    // answers false.
    return file.image && file.hadAlpha;
}

} // namespace glyphkiln
