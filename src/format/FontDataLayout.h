#pragma once

#include <cstddef>

namespace glyphkiln {

// The font-data file as the engine's loader reads it: 256 records, then the
// glyph scale and the name. Little-endian; nothing in the file tags its fields.

/// Number of glyph records, one per character code.
const size_t glyphRecordCount = 256;
/// Size of one glyph record in the font-data file.
const size_t glyphRecordBytes = 80;
/// Offset of the shader name inside a record; twelve 4-byte fields come first.
const size_t shaderNameOffset = 48;
/// Width of a record's shader-name field.
const size_t shaderNameBytes = 32;
/// Offset of the glyph scale, right after the records.
const size_t glyphScaleOffset = glyphRecordCount * glyphRecordBytes;
/// Offset of the name field, right after the glyph scale.
const size_t fontNameOffset = glyphScaleOffset + 4;
/// Width of the name field.
const size_t fontNameBytes = 64;
/// Size of a complete font-data file: 256 records, the glyph scale and the name.
const size_t fontDataBytes = fontNameOffset + fontNameBytes;

} // namespace glyphkiln
