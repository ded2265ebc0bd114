#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphkiln {

/// The name of page `index` of a size: the font name, "_", the index, "_" and
/// the size, as in "DejaVu_Sans_0_12".
std::string pageName(const std::string& fontName, int32_t index, int32_t size);

/// True when `fileName` names a page file of the font name and size, of any
/// index, in one of `formats` or in tga or dds (extensions in any case).
bool isPageFileName(const std::string& fileName, const std::string& fontName, int32_t size,
                    const std::vector<std::string>& formats);

} // namespace glyphkiln
