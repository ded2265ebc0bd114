#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace glyphkiln::fuzz {

// Each reader the inspector and the editor take untrusted files with, fed one
// input. `directory` is a scratch directory of the caller's; whatever a reader
// writes there for the input is removed again before it returns (the pages
// the font-data reader draws with are written once and kept).

/// The input as a TGA page, decoded with the page-size limit.
void readTgaInput(const std::string& directory, const uint8_t* data, size_t size);
/// The input as a DDS page, decoded with the page-size limit.
void readDdsInput(const std::string& directory, const uint8_t* data, size_t size);
/// The input, cut or padded to a font-data file's length, as all three sizes
/// of a package beside one small page: checked and previewed, and drawn as an
/// atlas when the input runs past a file's length (the atlas is slow to draw).
void readFontDataInput(const std::string& directory, const uint8_t* data, size_t size);
/// The input as a .pk4 archive holding the font "x": located and checked.
void readArchiveInput(const std::string& directory, const uint8_t* data, size_t size);
/// The input as the editor's JSON document.
void readJsonInput(const std::string& directory, const uint8_t* data, size_t size);

} // namespace glyphkiln::fuzz
