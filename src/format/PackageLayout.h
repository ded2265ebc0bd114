#pragma once

#include <string>
#include <utility>

namespace glyphkiln {

/// Where the engine looks for a font's files inside a mod folder or an
/// archive, as paths relative to its root with "/" between folders: a Doom 3
/// font in fonts/<language>/<name>/, a BFG font in newfonts/<name>/, and the
/// .dds images of either at dds/ followed by the image's own path. The
/// converter and the editor write through this layout, the inspector and the
/// editor find fonts through it.
class PackageLayout {
public:
    /// The folder every Doom 3 font lies below.
    static constexpr const char* doom3Root = "fonts";

    /// "fonts/<language>/<name>".
    static PackageLayout doom3(const std::string& language, const std::string& name);
    /// "newfonts/<name>".
    static PackageLayout bfg(const std::string& name);

    /// The font's folder.
    const std::string& folder() const { return fontFolder; }
    /// "dds/<folder>": where the engine reads the font's .dds pages.
    std::string ddsFolder() const;
    /// "<folder>/<fileName>".
    std::string path(const std::string& fileName) const;

    /// The folder "fonts/<language>/<name>" of the Doom 3 font whose font-data
    /// file `path` names, "fonts/<language>/<name>/fontImage_<...>.dat" with a
    /// lowered "fonts"; empty for any other path.
    static std::string doom3FolderOf(const std::string& path);

private:
    explicit PackageLayout(std::string folder) : fontFolder(std::move(folder)) {}

    std::string fontFolder;
};

} // namespace glyphkiln
