#pragma once

#include "ArchiveFiles.h"
#include "../fontdata/FontDataReader.h"
#include "../format/PageFormat.h"
#include "../format/PixelBuffer.h"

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
    bool present = false;       ///< the file exists
    size_t bytes = 0;           ///< its length when present (in an archive: the length its entry declares)
    std::string problem;        ///< why a present file of the right length could not be read; empty when it could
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
    /// With `archive`, the directories lie below its root and each file is
    /// copied out of the archive only when it is read.
    explicit FontPackage(std::string directory, std::string ddsDirectory = "", std::string label = "",
                         std::shared_ptr<ArchiveFiles> archive = nullptr);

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
    std::string pagePath(const std::string& shaderName, const PageFormat& format) const;
    /// The path of a page's `.dds` file.
    std::string ddsPagePath(const std::string& shaderName) const;
    /// How reports name a file of the package: its path, or for an archive
    /// "<archive>:<entry>".
    std::string shown(const std::string& path) const;
    /// True when the page a shader name points at lies inside the package:
    /// a page name that is absolute or climbs out ("..") is never opened.
    static bool staysInside(const std::string& shaderName);
    /// The decoded `.tga` page of a shader name, row 0 at the top; null when it
    /// is missing, leaves the package or cannot be decoded.
    const PixelBuffer* page(const std::string& shaderName);
    /// Why the `.tga` page of a shader name is null: empty when it is missing.
    const std::string& pageProblem(const std::string& shaderName);
    /// True when the `.tga` page of a shader name was decoded and the file held alpha.
    bool pageHadAlpha(const std::string& shaderName);
    /// True when the `.dds` page of a shader name exists where it is looked for.
    bool hasDdsPage(const std::string& shaderName) const;
    /// True when the `.tga` page of a shader name is a file of the package.
    bool hasTgaPage(const std::string& shaderName) const;
    /// Decodes the `.dds` page of a shader name; null, with `problem` saying
    /// why, when it cannot be read. Not kept.
    std::unique_ptr<PixelBuffer> loadDdsPage(const std::string& shaderName, bool& hadAlpha, std::string& problem);

private:
    struct PageFile {
        std::unique_ptr<PixelBuffer> image;
        bool hadAlpha = false;
        std::string problem;
    };
    const PageFile& pageFile(const std::string& shaderName);
    std::unique_ptr<PixelBuffer> loadPage(const std::string& path, bool dds, bool& hadAlpha, std::string& problem);
    void readSize(PackageSize& file);
    bool holdsFile(const std::string& path) const;

    std::string root;
    std::string ddsRoot;
    std::string shownAs;
    std::array<PackageSize, 3> files;
    std::map<std::string, PageFile> pages;
    std::shared_ptr<ArchiveFiles> archive;
};

} // namespace glyphkiln
