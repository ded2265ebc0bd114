#include "FontPackage.h"

#include "output/ImageFile.h"
#include "format/EngineNames.h"

#include <sys/stat.h>

namespace glyphkiln {

const std::array<int32_t, 3> FontPackage::sizes = {12, 24, 48};

namespace {

const std::string shaderPrefix = shaderNamePrefix;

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
    if (ddsRoot.empty())
        ddsRoot = root;
    if (shownAs.empty())
        shownAs = root;
    for (size_t i = 0; i < sizes.size(); ++i) {
        PackageSize& file = files[i];
        file.size = sizes[i];
        file.fileName = "fontImage_" + std::to_string(file.size) + ".dat";
        const std::string path = root + "/" + file.fileName;
        file.present = fileSize(path, file.bytes);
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

bool FontPackage::complete() const
{
    for (const PackageSize& file : files)
        if (!file.loaded)
            return false;
    return true;
}

std::string FontPackage::pageName(const std::string& shaderName)
{
    if (shaderName.compare(0, shaderPrefix.size(), shaderPrefix) != 0)
        return std::string();
    std::string name = shaderName.substr(shaderPrefix.size());
    // The engine finds a material by its name without the extension and then
    // loads the image of that name, so only the last extension is dropped.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.find('/', dot) == std::string::npos)
        name.erase(dot);
    return name;
}

std::string FontPackage::pagePath(const std::string& shaderName, const std::string& extension) const
{
    return root + "/" + pageName(shaderName) + "." + extension;
}

std::string FontPackage::ddsPagePath(const std::string& shaderName) const
{
    return ddsRoot + "/" + pageName(shaderName) + ".dds";
}

const FontPackage::PageFile& FontPackage::pageFile(const std::string& shaderName)
{
    auto found = pages.find(shaderName);
    if (found == pages.end()) {
        PageFile file;
        if (!pageName(shaderName).empty())
            file.image = loadImageFile(pagePath(shaderName, "tga"), &file.hadAlpha);
        found = pages.emplace(shaderName, std::move(file)).first;
    }
    return found->second;
}

const Image* FontPackage::page(const std::string& shaderName)
{
    return pageFile(shaderName).image.get();
}

bool FontPackage::pageHadAlpha(const std::string& shaderName)
{
    const PageFile& file = pageFile(shaderName);
    return file.image && file.hadAlpha;
}

} // namespace glyphkiln
