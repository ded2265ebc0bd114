#pragma once

#include <cstdint>
#include <cstdio>

namespace glyphkiln {

/// Writes width × height RGBA pixels with 8-bit channels, row 0 first, as an
/// uncompressed 32-bit TGA file whose rows run bottom-up, so that row 0 is the
/// file's top row. The bytes are those the image library writes for the
/// vertically flipped image, with the origin fields zero, at a fraction of its
/// cost. `greyscale` says every pixel has equal red, green and blue, so the
/// rows go out as they are, without a copy. False for no pixels, a size TGA
/// cannot hold, or a failed write.
bool writeTga(const uint8_t* pixels, int32_t width, int32_t height, bool greyscale, std::FILE* stream);

} // namespace glyphkiln
