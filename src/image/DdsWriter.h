#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace glyphkiln {

/// True for the pages the DDS writer takes: squares whose side is a power of
/// two, from 1 to 32768 pixels.
bool isDdsPageSize(int32_t width, int32_t height);

/// Bytes of the DDS file of a page `side` pixels square: the header and every
/// level of the mip chain, down to 1 × 1, in 4 × 4 blocks of 16 bytes.
size_t ddsFileBytes(int32_t side);

/// Writes a texture page of `side` × `side` RGBA pixels, row 0 first, as a DXT5
/// DDS file whose row 0 is the page's row 0. Each mip level is a 2 × 2 box
/// filter of the alpha of the level above. Only alpha is kept: a page holds
/// white glyphs on transparent pixels, so every colour block encodes white,
/// which keeps bilinear filtering from darkening glyph edges. False for a size
/// `isDdsPageSize` refuses or a failed write.
bool writeDds(const uint8_t* pixels, int32_t side, std::FILE* stream);

} // namespace glyphkiln
