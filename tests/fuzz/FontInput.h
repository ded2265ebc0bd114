#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace glyphkiln::fuzz {

/// Treats `data` as a font file and takes it through the converter's whole run
/// in `directory`, an empty scratch directory: the bytes are written to a file
/// there, and for each fix type a converter opens it, surveys, renders, packs,
/// fills the records and writes a package of a few small sizes beside it.
/// Everything written is removed again, and the working directory is restored.
void convertFontInput(const std::string& directory, const uint8_t* data, size_t size);

} // namespace glyphkiln::fuzz
