#pragma once

#include "Image.h"

#include <cstdio>

namespace glyphkiln {

/// True when the image is RGBA with 8-bit channels, the only kind `writeTga` takes.
bool isRgba8(const Image& image);

/// Writes an RGBA image with 8-bit channels as an uncompressed 32-bit TGA file
/// whose rows run bottom-up, so that the image's row 0 is the file's top row.
/// The bytes are those the image library writes for the vertically flipped
/// image, with the origin fields zero, at a fraction of its cost. False when the
/// image is not 8-bit RGBA or a write fails.
bool writeTga(const Image& image, std::FILE* stream);

} // namespace glyphkiln
