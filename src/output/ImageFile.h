#pragma once

#include "Image.h"
#include "ImageLibrary.h"
#include "../format/PixelBuffer.h"
#include "StagedFile.h"

#include <memory>
#include <string>

namespace glyphkiln {

/// True when files with this extension can be written: TGA and DDS always, any
/// other format when the image library is there and writes it.
bool canWriteImageFormat(const std::string& extension);

/// Writes `image` into the staged file in the format that its final path's
/// extension names, row 0 as the picture's top row: TGA and DDS files of RGBA
/// pages by the tool's own writers, other formats and pixel layouts through
/// the image library from a vertically flipped copy. The image is unchanged.
bool saveImageFile(const Image& image, StagedFile& file);

/// As above for pixels in the tool's own memory. TGA and DDS files are written
/// without the image library; other formats go through a library image that
/// holds the pixels upside down.
bool saveImageFile(const PixelBuffer& pixels, StagedFile& file);

/// Decodes an image file into an RGBA image whose row 0 is the picture's top
/// row, whatever origin the file stores; null when the library cannot read it.
/// `fileHadAlpha`, when given, tells whether the file itself held an alpha channel.
std::unique_ptr<Image> loadImageFile(const std::string& path, bool* fileHadAlpha = nullptr);

} // namespace glyphkiln
