#pragma once

#include "../format/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace glyphkiln {

/// Writes the pixels as an uncompressed 32-bit TGA file whose rows run
/// bottom-up, so that row 0 is the file's top row. The bytes are those the
/// image library writes for the vertically flipped image, with the origin
/// fields zero, at a fraction of its cost. Greyscale pixels go out as they lie,
/// without a copy, and rows declared blank at the bottom in one piece. False
/// for no pixels, a size TGA cannot hold, or a failed write. The file is
/// written at its descriptor, without a stream.
bool writeTga(const PixelBuffer& pixels, int descriptor);

/// Bytes of the TGA file of a page `side` pixels square.
size_t tgaFileBytes(int32_t side);

} // namespace glyphkiln
