#pragma once

#include <cstdint>

namespace glyphkiln {

/// Writes 8-bit coverage, `width` × `height` levels with row 0 at the top, as
/// a run-length encoded 32-bit TGA file (type 10): every pixel white, its
/// alpha the coverage, rows bottom-up. The RGBA pixels are made a row at a
/// time while writing, so a sparse atlas costs neither 4 bytes a pixel in
/// memory nor on disk. False for a size TGA cannot hold or a failed write.
bool writeCoverageTga(const uint8_t* coverage, int32_t width, int32_t height, int descriptor);

} // namespace glyphkiln
