#pragma once

#include <cstdint>
#include <string>

namespace glyphkiln {

/// One character code's entry of the glyph table, as the engine reads it.
struct GlyphRecord {
    int32_t height = 0;      ///< placed image height
    int32_t top = 0;         ///< rows from the baseline up to the image's top row
    int32_t bottom = 0;      ///< always 0
    int32_t pitch = 0;       ///< x offset, placed width or font x offset, by fix type
    int32_t xSkip = 0;       ///< advance in whole pixels
    int32_t imageWidth = 0;  ///< placed image width
    int32_t imageHeight = 0; ///< placed image height
    float s = 0;             ///< left edge as a fraction of the page width
    float t = 0;             ///< top edge as a fraction of the page height
    float s2 = 0;            ///< right edge (exclusive) as a fraction of the page width
    float t2 = 0;            ///< bottom edge (exclusive) as a fraction of the page height
    uint32_t glyph = 0;      ///< always 0
    std::string shaderName;  ///< "fonts/" + page name + ".tga"
};

} // namespace glyphkiln
