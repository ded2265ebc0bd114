#pragma once

#include "Image.h"
#include "StagedFile.h"

#include <string>

namespace glyphkiln {

/// Starts the image library with the settings every image file relies on.
void startImageLibrary();

/// True when the image library can write files with this extension.
bool canWriteImageFormat(const std::string& extension);

/// Writes a vertically flipped copy of `image` into the staged file, in the
/// format that its final path's extension names. The image itself is unchanged.
bool saveImageFile(const Image& image, StagedFile& file);

} // namespace glyphkiln
