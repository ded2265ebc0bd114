#pragma once

#include "Image.h"
#include "StagedFile.h"

#include <memory>
#include <string>

namespace glyphkiln {

/// Starts the image library with the settings every image file relies on.
void startImageLibrary();

/// True when the image library can write files with this extension.
bool canWriteImageFormat(const std::string& extension);

/// Writes a vertically flipped copy of `image` into the staged file, in the
/// format that its final path's extension names. The image itself is unchanged.
bool saveImageFile(const Image& image, StagedFile& file);

/// Decodes an image file into an RGBA image whose row 0 is the picture's top
/// row, whatever origin the file stores; null when the library cannot read it.
/// `fileHadAlpha`, when given, tells whether the file itself held an alpha channel.
std::unique_ptr<Image> loadImageFile(const std::string& path, bool* fileHadAlpha = nullptr);

} // namespace glyphkiln
