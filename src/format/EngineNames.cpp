/*
 * Builds and checks the names a font package stores and the engine reads back: font names, page
 * names, the shader names of glyph records and font-data file names, plus the glyph scale that
 * ties a size to its supersampling factor. pageName feeds shaderNameFor, whose result
 * shaderNameProblem checks against the record's field and character rules and pageNameOf takes
 * apart again. longestDefaultName measures the fixed part by running both on an empty font name.
 * isPageFileName recognises page files on disk by the pattern pageName writes.
 */
#include "EngineNames.h"
#include "../charset/CharacterText.h"

#include "FontDataLayout.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdio>

#include <string>

namespace glyphkiln {

namespace {

bool isLowerOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

const std::string fontsWord = "fonts";


bool isNameCharacter(char c)
{
    return isLowerOrDigit(c) || (c >= 'A' && c <= 'Z') || c == '_' || c == '/';
}

// A byte as a message shows it: itself when printable ASCII, else as \xNN.
std::string describeByte(char c)
{
    // Where char is signed, bytes above 0x7F are negative and fail this test, so they take the hex
    // form; a space is shown as \x20.
    if (c > ' ' && c < 0x7F)
        return std::string("\"") + c + "\"";
    char text[8];
    // Going through unsigned char makes a byte such as 0xE9 print as E9 rather than as a
    // sign-extended number.
    std::snprintf(text, sizeof text, "\\x%02X", unsigned(static_cast<unsigned char>(c)));
    return text;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

float glyphScaleFor(int32_t size, int32_t supersample)
{
    // Example: size 12 at supersample 4 gives 48 / 48 = 1; size 24 at supersample 1 gives 2.
    return engineBaseSize / (float(size) * float(supersample));
}

int32_t supersampleOf(int32_t size, float glyphScale)
{
    // The float comparison is exact, so only the very value glyphScaleFor computes for some n
    // matches; any other scale yields 0.
    for (int32_t n = 1; n <= maxSupersample; ++n)
        if (glyphScale == glyphScaleFor(size, n))
            return n;
    return 0;
}

bool isEngineName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!isLowerOrDigit(c) && c != '_')
            return false;
    return true;
}

bool containsFontsWord(const std::string& name)
{
    return name.find(fontsWord) != std::string::npos;
}

std::string toEngineName(const std::string& text, size_t maxLength)
{
    // The cut comes before lowering and replacing, so maxLength counts input bytes, and a UTF-8
    // letter cut in half turns into underscores like a whole one.
    std::string name = toLower(std::string_view(text).substr(0, maxLength));
    bool readable = false;
    for (char& c : name) {
        if (isLowerOrDigit(c))
            readable = true;
        else
            c = '_';
    }
    // Only underscores would remain, as when "---" becomes "___", so the name is refused as empty.
    if (!readable)
        return "";
    // Turning the last "s" into "_" means the next search, starting at the same spot, cannot match
    // it again: "myfontsfonts" becomes "myfont_font_".
    for (size_t at = name.find(fontsWord); at != std::string::npos; at = name.find(fontsWord, at))
        name[at + fontsWord.size() - 1] = '_';
    return name;
}

std::string shaderNameProblem(const std::string& shaderName)
{
    const std::string prefix = shaderNamePrefix;
    const std::string extension = shaderNameExtension;
    // The length is checked first, so a name that is too long reports only that.
    if (shaderName.size() > shaderNameBytes)
        return "is " + std::to_string(shaderName.size()) + " bytes long, but the field holds " +
               std::to_string(shaderNameBytes);
    if (shaderName.compare(0, prefix.size(), prefix) != 0)
        return "does not begin with \"" + prefix + "\"";
    // The second test refuses "fonts/.tga", which has no page name between prefix and extension.
    if (!endsWith(shaderName, extension) || shaderName.size() == prefix.size() + extension.size())
        return "is not a page name followed by \"" + extension + "\"";
    // Only the bytes between prefix and extension are checked, and "." is not among the allowed
    // ones, so "fonts/a.b.tga" is refused.
    for (size_t at = prefix.size(); at + extension.size() < shaderName.size(); ++at)
        if (!isNameCharacter(shaderName[at]))
            return "holds " + describeByte(shaderName[at]) + ", but the engine ends a name at anything other than " +
                   "letters, digits, \"_\", \"/\" and the \"" + extension + "\" extension";
    return std::string();
}

size_t longestDefaultName(int32_t largestSize)
{
    // "fonts/" + name + "_99_" + size + ".tga" must fit the shader-name field.
    const size_t fixed = shaderNameFor(pageName("", 99, largestSize)).size();
    // With largestSize 48 the fixed part is "fonts/_99_48.tga", 16 bytes, which leaves 16 of the
    // field's 32 for the name; the result is 0 when the fixed part alone fills the field.
    return fixed < shaderNameBytes ? shaderNameBytes - fixed : 0;
}

// Built in place: a size may have hundreds of pages.
std::string pageName(const std::string& fontName, int32_t page, int32_t size)
{
    // Each number takes one "_" plus at most 11 characters (an int32 with its minus sign), so 24
    // bytes always hold both and to_chars never runs out of room.
    char numbers[2 * 12];
    char* end = numbers;
    for (const int32_t number : {page, size}) {
        *end++ = '_';
        end = std::to_chars(end, numbers + sizeof numbers, number).ptr;
    }
    std::string name;
    name.reserve(fontName.size() + size_t(end - numbers));
    name.append(fontName).append(numbers, end);
    return name;
}

namespace {

// An index as pageName writes it: decimal digits without a leading zero.
bool isIndex(std::string_view text)
{
    // Refuses "" and leading zeros such as "07", which pageName never writes, but keeps "0".
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           (text[0] != '0' || text.size() == 1);
}

bool isPageFormat(std::string_view extension, const std::vector<PageFormat>& formats)
{
    // A "." or "/" would mean a second extension or a folder; an empty extension comes from a name
    // ending in "_<size>.".
    if (extension.empty() || extension.find_first_of("./") != std::string::npos)
        return false;
    const PageFormat::Kind kind = PageFormat(extension).kind();
    // tga and dds pass whatever `formats` holds, in any case, because PageFormat lowers the text
    // before naming its kind.
    if (kind == PageFormat::tga || kind == PageFormat::dds)
        return true;
    return std::any_of(formats.begin(), formats.end(),
                       [&](const PageFormat& format) { return format.extension() == extension; });
}

} // namespace

// "<font name>_<index>_<size>.<format>". Most names in a directory differ
// from the font name at once, so that is compared first, building nothing.
bool isPageFileName(std::string_view fileName, const std::string& fontName, int32_t size,
                    const std::vector<PageFormat>& formats)
{
    const size_t indexAt = fontName.size() + 1;
    // The size test comes first, so the byte read after the font name is always inside fileName.
    if (fileName.size() <= indexAt || fileName.compare(0, fontName.size(), fontName) != 0 ||
        fileName[fontName.size()] != '_')
        return false;
    const std::string sizePart = "_" + std::to_string(size) + ".";
    // Example: font "f", size 12, "f_3_12.tga": the index starts at 2, "_12." is found at 3, the
    // index is "3" and the format is "tga".
    const size_t sizeAt = fileName.find(sizePart, indexAt);
    if (sizeAt == std::string::npos)
        return false;
    return isIndex(fileName.substr(indexAt, sizeAt - indexAt)) &&
           isPageFormat(fileName.substr(sizeAt + sizePart.size()), formats);
}

std::string shaderNameFor(const std::string& pageName)
{
    std::string name;
    name.reserve(shaderNameLength(pageName));
    name.append(shaderNamePrefix).append(pageName).append(shaderNameExtension);
    return name;
}

size_t shaderNameLength(const std::string& pageName)
{
    return std::strlen(shaderNamePrefix) + pageName.size() + std::strlen(shaderNameExtension);
}

std::string pageNameOf(const std::string& shaderName)
{
    const std::string prefix = shaderNamePrefix;
    if (shaderName.compare(0, prefix.size(), prefix) != 0)
        return std::string();
    std::string name = shaderName.substr(prefix.size());
    // The engine finds a material by its name without the extension and then
    // loads the image of that name, so only the last extension is dropped.
    const size_t dot = name.rfind('.');
    // A dot is dropped only when no "/" follows it, so "fonts/x.tga" gives "x" while "fonts/a.b/c"
    // keeps "a.b/c" whole.
    if (dot != std::string::npos && name.find('/', dot) == std::string::npos)
        name.erase(dot);
    return name;
}

namespace {

const char* const fontDataPrefix = "fontImage_";
const char* const fontDataExtension = ".dat";

} // namespace

std::string fontDataBaseName(int32_t size)
{
    return fontDataPrefix + std::to_string(size);
}

std::string fontDataFileName(int32_t size)
{
    return fontDataBaseName(size) + fontDataExtension;
}

std::string fontDataFileName(std::string_view size)
{
    // The text goes in as given, with no check that it is a number.
    return fontDataPrefix + std::string(size) + fontDataExtension;
}

bool isFontDataFileName(std::string_view fileName)
{
    // Both sides are lowered so that "FONTIMAGE_12.DAT" matches; the extension is lower case
    // already.
    const std::string name = toLower(fileName);
    const std::string prefix = toLower(fontDataPrefix);
    const std::string extension = fontDataExtension;
    // The strict test demands at least one byte between prefix and extension, so "fontimage_.dat"
    // is refused.
    return name.size() > prefix.size() + extension.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           endsWith(name, extension);
}

std::string fontDataName(int32_t size)
{
    return "fonts/" + fontDataBaseName(size);
}

} // namespace glyphkiln
