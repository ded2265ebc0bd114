#pragma once

#include "ImageLibrary.h"
#include "../format/PixelBuffer.h"
#include "StagedFile.h"

#include <memory>
#include <string>

namespace glyphkiln {

/// True when files with this extension can be written: TGA and DDS always, any
/// other format when the image library is there and writes it.
bool canWriteImageFormat(const std::string& extension);

/// Writes `pixels` into the staged file in the format that its final path's
/// extension names, row 0 as the picture's top row. TGA and DDS files are
/// written by the tool's own writers, without the image library; other formats
/// go through a library image that holds the pixels upside down for the call.
bool saveImageFile(const PixelBuffer& pixels, StagedFile& file);

/// About how many bytes a page `side` pixels square takes as a file with this
/// extension: exact for TGA and DDS, the uncompressed size for other formats.
size_t pageFileBytes(const std::string& extension, int32_t side);

/// Decodes an image file into RGBA pixels whose row 0 is the picture's top
/// row, whatever origin the file stores; null when the library cannot read it.
/// The library's image lives only during the call. `fileHadAlpha`, when given,
/// tells whether the file itself held an alpha channel.
std::unique_ptr<PixelBuffer> loadImageFile(const std::string& path, bool* fileHadAlpha = nullptr);

} // namespace glyphkiln
