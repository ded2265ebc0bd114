#pragma once

#include "PageFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glyphkiln {

// The names inside a package as the engine reads them back. Its script
// tokeniser ends a texture name at any byte other than letters, digits, "_",
// "/", "\\", ":" and ".", its Linux and macOS ports lower every directory name
// they open, and its GUI font lookup rewrites every "fonts" in a font's path;
// so a font name holds only a–z, 0–9 and "_", and never "fonts".

/// The point size the engine draws at glyph scale 1.
const float engineBaseSize = 48.0f;
/// Every shader name of a font-data record begins with this.
const char* const shaderNamePrefix = "fonts/";
/// Every shader name ends in this; the engine drops it and loads the page image.
const char* const shaderNameExtension = ".tga";

/// The largest supersampling factor: a size S may be rendered at S × n points
/// for a whole n from 1 to this.
const int32_t maxSupersample = 4;

/// The glyph scale that makes the engine draw a size at its own size when its
/// glyphs were rendered `supersample` times larger: 48 ÷ (size × supersample).
float glyphScaleFor(int32_t size, int32_t supersample = 1);
/// The supersampling factor n from 1 to `maxSupersample` for which `glyphScale`
/// is exactly `glyphScaleFor(size, n)`; 0 when there is none.
int32_t supersampleOf(int32_t size, float glyphScale);

/// The sizes the engine loads for every font; it rejects a font without any of them.
const std::array<int32_t, 3> engineFontSizes = {12, 24, 48};
/// The last code the engine gives a material; it takes its maxima over codes
/// 0 to this one and never draws code 255.
const int32_t lastDrawnCode = 254;
/// True for the codes the engine draws: 0 to 254.
inline bool engineDrawsCode(int32_t code)
{
    return code >= 0 && code <= lastDrawnCode;
}

/// True when `name` is not empty and holds only a–z, 0–9 and "_".
bool isEngineName(const std::string& name);
/// True when `name` holds "fonts", which the engine's font lookup rewrites.
bool containsFontsWord(const std::string& name);
/// `text` made an engine name: ASCII letters lowered, every other byte that is
/// not a–z, 0–9 or "_" (spaces, "-", each byte of a UTF-8 letter) an underscore,
/// cut to `maxLength` bytes, and each "fonts" made "font_". Empty when nothing
/// of it is a letter or a digit.
std::string toEngineName(const std::string& text, size_t maxLength);
/// The longest default font name whose shader names fit their field for every
/// page index below 100 at sizes up to `largestSize`.
size_t longestDefaultName(int32_t largestSize);

/// Why the engine cannot use `shaderName` as a record's page name; empty when
/// it can. A usable name fits the record's field (at most `shaderNameBytes`
/// bytes, the last one needing no terminator), begins with `shaderNamePrefix`,
/// ends in `shaderNameExtension`, and between them holds at least one byte and
/// only ASCII letters, digits, "_" and "/": the engine's script tokeniser ends a
/// name at any other character, and its loader reads no further than the field.
std::string shaderNameProblem(const std::string& shaderName);

/// "<font name>_<page>_<size>": a texture page's name, without extension.
std::string pageName(const std::string& fontName, int32_t page, int32_t size);
/// True when `fileName` names a page file of the font name and size, of any
/// index, in one of `formats` or in tga or dds (extensions in any case).
bool isPageFileName(std::string_view fileName, const std::string& fontName, int32_t size,
                    const std::vector<PageFormat>& formats);
/// "fonts/<page name>.tga": the shader name a record stores for a page.
std::string shaderNameFor(const std::string& pageName);
/// The length of `shaderNameFor(pageName)`, without building it.
size_t shaderNameLength(const std::string& pageName);
/// The page name inside a shader name as the engine resolves it: after
/// "fonts/", without the last extension; empty when the shader name does not
/// begin with "fonts/".
std::string pageNameOf(const std::string& shaderName);
/// "fontImage_<size>": the font-data file of one size without its extension.
std::string fontDataBaseName(int32_t size);
/// "fontImage_<size>.dat": the font-data file of one size.
std::string fontDataFileName(int32_t size);
/// The same with `size` as text, such as "<size>" for a message that names every size.
std::string fontDataFileName(std::string_view size);
/// True when `fileName` is "fontImage_<something>.dat" in any case, as the
/// engine's ports that lower names find it.
bool isFontDataFileName(std::string_view fileName);
/// "fonts/fontImage_<size>": the name a font-data file's trailer stores.
std::string fontDataName(int32_t size);

} // namespace glyphkiln
