#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphkiln::test {

/// An image file decoded by the project's reader into RGBA rows, first row of the file's
/// pixel data first, as the library hands it to an engine that uploads it unchanged.
struct DecodedImage {
    bool loaded = false;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
    /// The alpha of pixel (x, y).
    uint8_t alpha(int32_t x, int32_t y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};

/// Decodes an image file; `loaded` is false when the library cannot read it.
DecodedImage decodeImage(const std::string& path);

} // namespace glyphkiln::test
