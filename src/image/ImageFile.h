#pragma once

#include "ImageLibrary.h"
#include "../format/PageFormat.h"
#include "../format/PixelBuffer.h"
#include "../storage/StagedFile.h"

#include <memory>
#include <string>

namespace glyphkiln {

/// True when files of this format can be written: TGA, DDS and PNG always, any
/// other format when the image library is there and writes it.
bool canWriteImageFormat(const PageFormat& format);

/// The largest width or height of any picture the tools make or read: at most
/// 1 GiB of RGBA pixels, and sizes that no 32-bit count in a library overflows.
const int32_t largestImageSide = 16384;

/// Writes `pixels` into the staged file in the format that its final path's
/// extension names, row 0 as the picture's top row. TGA and DDS files are
/// written by the tool's own writers and PNG files through libpng, without the
/// image library; other formats go through a library image that holds the
/// pixels upside down for the call. On failure errno tells the system's
/// reason when there is one (0 otherwise).
bool saveImageFile(const PixelBuffer& pixels, StagedFile& file);

/// About how many bytes a page `side` pixels square takes as a file of this
/// format: exact for TGA and DDS, the uncompressed size for other formats.
size_t pageFileBytes(const PageFormat& format, int32_t side);

/// Decodes a TGA, DDS or PNG file (by its extension) into RGBA pixels whose
/// row 0 is the picture's top row, whatever origin the file stores. The size
/// the file declares is checked against `largestSide` and against the file's
/// length before any pixel memory is taken; null when it is refused or cannot
/// be read, with `problem`, when given, saying why. TGA and DDS files are
/// decoded by the image library, whose image lives only during the call.
/// `fileHadAlpha`, when given, tells whether the file itself held alpha.
std::unique_ptr<PixelBuffer> loadImageFile(const std::string& path, bool* fileHadAlpha = nullptr,
                                           std::string* problem = nullptr, int32_t largestSide = largestImageSide);

} // namespace glyphkiln
