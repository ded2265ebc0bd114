/*
 * Builds texture page names and recognizes files whose names follow that pattern for a given font
 * name and size.
 */
#include "PageName.h"

#include "Text.h"

#include <algorithm>

namespace glyphkiln {

std::string pageName(const std::string& fontName, int32_t index, int32_t size)
{
    return fontName + "_" + toDecimal(index) + "_" + toDecimal(size);
}

namespace {

// An index as pageName writes it: decimal digits without a leading zero.
bool isIndex(const std::string& text)
{
    // Leading zeros are refused so each index has one spelling: "0" passes, while "07" and ""
    // fail.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           (text[0] != '0' || text.size() == 1);
}

bool isPageFormat(const std::string& extension, const std::vector<std::string>& formats)
{
    // A dot or slash means a longer suffix or a path; the file "A_0_12.tga.bak" gives "tga.bak"
    // and fails.
    if (extension.empty() || extension.find_first_of("./") != std::string::npos)
        return false;
    // tga and dds match in any case, while other formats must match as spelled in formats.
    if (toLower(extension) == "tga" || toLower(extension) == "dds")
        return true;
    return std::find(formats.begin(), formats.end(), extension) != formats.end();
}

} // namespace

bool isPageFileName(const std::string& fileName, const std::string& fontName, int32_t size,
                    const std::vector<std::string>& formats)
{
    const std::string prefix = fontName + "_";
    const std::string sizePart = "_" + toDecimal(size) + ".";
    if (fileName.compare(0, prefix.size(), prefix) != 0)
        return false;
    // The first "_<size>." after the prefix is taken. For font "A", size 12 and file "A_3_12.png",
    // the size part is found at 3, the index is "3" and the extension is "png".
    const size_t sizeAt = fileName.find(sizePart, prefix.size());
    if (sizeAt == std::string::npos)
        return false;
    return isIndex(fileName.substr(prefix.size(), sizeAt - prefix.size())) &&
           isPageFormat(fileName.substr(sizeAt + sizePart.size()), formats);
}

} // namespace glyphkiln
