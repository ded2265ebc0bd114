#pragma once

#include <string>
#include <string_view>

namespace glyphkiln {

/// The file format of a texture page: one the tool writes itself (TGA, DDS,
/// PNG), or another one the image library writes, known by its extension.
class PageFormat {
public:
    enum Kind { tga, dds, png, other };

    /// One of the tool's own formats.
    PageFormat(Kind kind);
    /// The format an extension names, given without its dot and in any case.
    /// Its kind is that of the text after its last dot, as a file named with
    /// it is written; text that names none of the tool's formats is `other`.
    PageFormat(std::string_view extension);
    PageFormat(const char* extension) : PageFormat(std::string_view(extension)) {}
    PageFormat(const std::string& extension) : PageFormat(std::string_view(extension)) {}

    Kind kind() const { return which; }
    /// The extension the page files get, lowered and without its dot.
    const std::string& extension() const { return name; }

    /// Formats are the same when their extensions are.
    friend bool operator==(const PageFormat& a, const PageFormat& b) { return a.name == b.name; }
    friend bool operator!=(const PageFormat& a, const PageFormat& b) { return !(a == b); }

private:
    Kind which;
    std::string name;
};

} // namespace glyphkiln
