#pragma once

#include <string>

namespace glyphkiln {

/// Every shader name of a font-data record begins with this.
const char* const shaderNamePrefix = "fonts/";
/// Every shader name ends in this; the engine drops it and loads the page image.
const char* const shaderNameExtension = ".tga";

/// Why the engine cannot use `shaderName` as a record's page name; empty when
/// it can. A usable name fits the record's field (at most `shaderNameBytes`
/// bytes, the last one needing no terminator), begins with `shaderNamePrefix`,
/// ends in `shaderNameExtension`, and between them holds at least one byte and
/// only ASCII letters, digits, "_" and "/": the engine's script tokeniser ends a
/// name at any other character, and its loader reads no further than the field.
std::string shaderNameProblem(const std::string& shaderName);

} // namespace glyphkiln
