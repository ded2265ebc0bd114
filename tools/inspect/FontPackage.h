#pragma once

#include "output/FontDataReader.h"
#include "format/PixelBuffer.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace glyphkiln {

/// One of the font-data files the engine loads for a font.
struct PackageSize {
    int32_t size = 0;           ///< point size: 12, 24 or 48
    std::string fileName;       ///< "fontImage_<size>.dat"
    bool present = false;       ///< the file exists and can be read
    size_t bytes = 0;           ///< its length when present
    bool loaded = false;        ///< it has the right length and was parsed into `data`
    FontData data;              ///< the records and trailer when loaded
};

/// A font package directory as the converter writes it: three font-data files
/// and the texture pages their shader names point at. Pages are decoded on
/// first use and kept.
class FontPackage {
public:
    /// Reads the three font-data files of `directory`; pages are read later.
    /// `.dds` pages are looked for in `ddsDirectory` (beside the others when
    /// empty); `label` names the package in reports (the directory when empty).
    explicit FontPackage(std::string directory, std::string ddsDirectory = "", std::string label = "");

    /// The package directory as given.
    const std::string& directory() const { return root; }
    /// How reports name the package.
    const std::string& label() const { return shownAs; }
    /// True when `.dds` pages are looked for beside the `.tga` pages, where the
    /// engine never reads them.
    bool ddsBeside() const { return ddsRoot == root; }
    /// The three sizes in the order of `sizes`.
    const std::array<PackageSize, 3>& sizeFiles() const { return files; }
    /// The entry for a point size; null when it is not one of `sizes`.
    const PackageSize* find(int32_t size) const;

    /// The path of a page file in the package directory with the given extension.
    std::string pagePath(const std::string& shaderName, const std::string& extension) const;
    /// The path of a page's `.dds` file.
    std::string ddsPagePath(const std::string& shaderName) const;
    /// The decoded `.tga` page of a shader name, row 0 at the top; null when it
    /// is missing or cannot be decoded.
    const PixelBuffer* page(const std::string& shaderName);
    /// True when the `.tga` page of a shader name was decoded and the file held alpha.
    bool pageHadAlpha(const std::string& shaderName);

private:
    struct PageFile {
        std::unique_ptr<PixelBuffer> image;
        bool hadAlpha = false;
    };
    const PageFile& pageFile(const std::string& shaderName);

    std::string root;
    std::string ddsRoot;
    std::string shownAs;
    std::array<PackageSize, 3> files;
    std::map<std::string, PageFile> pages;
};

} // namespace glyphkiln
