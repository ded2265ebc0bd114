/*
 * Writes a package's glyph records for people and for programs. `printRecordTable` lays out each
 * loaded size as fixed-width columns, and `printPackageJson` emits the same data as one hand-built
 * JSON document. Both walk the package's three size entries in order. Each reports an unloaded
 * size briefly instead of stopping, and returns false if any size was not loaded. Floats keep nine
 * significant digits so they read back exactly; JSON writes non-finite floats as null and escapes
 * strings byte by byte.
 */
#include "PackageDump.h"

#include "charset/CharacterText.h"
#include "format/RecordFields.h"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <string>

namespace glyphkiln {

namespace {

// Single-precision values with every digit needed to read them back exactly.
std::string floatText(float value)
{
    char text[32];
    // `%.9g` suffices for any float; for example, 0.1f prints as 0.100000001, which reads back to
    // the same float.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// JSON has no spelling for NaN or infinity.
std::string jsonNumber(float value)
{
    return std::isfinite(value) ? floatText(value) : std::string("null");
}


// A record field as JSON, whatever its type.
std::string jsonValue(int32_t value)
{
    return std::to_string(value);
}

std::string jsonValue(uint32_t value)
{
    return std::to_string(value);
}

std::string jsonValue(float value)
{
    return jsonNumber(value);
}

// Strings go through `jsonString`, so shader names holding quotes or high bytes still yield valid
// JSON.
std::string jsonValue(const std::string& text)
{
    return jsonString(text);
}

std::string problem(const PackageSize& file)
{
    // A present file that did not load is reported as its length beside the expected
    // `fontDataBytes`; an absent one simply as "missing".
    return file.present ? std::to_string(file.bytes) + " bytes instead of " + std::to_string(fontDataBytes)
                        : std::string("missing");
}

// The character of a code, right-aligned in a column of `width` characters:
// under the code page, Latin-1 without one.
std::string characterColumn(int32_t code, const CodePage* codePage, size_t width)
{
    const std::string character = characterOf(code, codePage);
    // One character takes one column however many bytes its UTF-8 has.
    const size_t columns = character.empty() ? 0 : 1;
    // With width 3 and one character, the result is two spaces and then the character. An empty
    // result from `characterOf` gives three spaces. Width must be at least 1.
    return std::string(width - columns, ' ') + character;
}

} // namespace

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (unsigned char byte : text) {
        if (byte == '"' || byte == '\\') {
            quoted += '\\';
            quoted += char(byte);
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Names are byte strings; other bytes are given as Latin-1 code points.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            quoted += escaped;
        } else {
            quoted += char(byte);
        }
    }
    return quoted + "\"";
}

bool printRecordTable(const FontPackage& package, std::ostream& out, const CodePage* codePage)
{
    bool complete = true;
    for (const PackageSize& file : package.sizeFiles()) {
        if (!file.loaded) {
            // The blank line keeps each size a separate block, just as after a full table.
            out << file.fileName << ": " << problem(file) << std::endl << std::endl;
            complete = false;
            continue;
        }
        out << file.fileName << "  glyphScale " << floatText(file.data.glyphScale) << "  name \""
            << escapeControlBytes(file.data.name) << "\"" << std::endl;
        out << std::setw(4) << "code" << std::setw(3) << "ch" << std::setw(7) << "height" << std::setw(5) << "top"
            << std::setw(7) << "bottom" << std::setw(6) << "pitch" << std::setw(6) << "xSkip" << std::setw(11)
            << "imageWidth" << std::setw(12) << "imageHeight" << std::setw(12) << "s" << std::setw(12) << "t"
            << std::setw(12) << "s2" << std::setw(12) << "t2" << std::setw(6) << "glyph"
            << "  shaderName" << std::endl;
        // Every record is listed, including codes the engine never draws.
        for (int32_t code = 0; code < int32_t(glyphRecordCount); ++code) {
            const GlyphRecord& r = file.data.glyphs[size_t(code)];
            out << std::setw(4) << code << characterColumn(code, codePage, 3) << std::setw(7) << r.height << std::setw(5)
                << r.top << std::setw(7) << r.bottom << std::setw(6) << r.pitch << std::setw(6) << r.xSkip
                << std::setw(11) << r.imageWidth << std::setw(12) << r.imageHeight << std::setw(12) << floatText(r.s)
                << std::setw(12) << floatText(r.t) << std::setw(12) << floatText(r.s2) << std::setw(12)
                << floatText(r.t2) << std::setw(6) << r.glyph << "  " << escapeControlBytes(r.shaderName) << std::endl;
        }
        out << std::endl;
    }
    return complete;
}

bool printPackageJson(const FontPackage& package, std::ostream& out)
{
    bool complete = true;
    out << "{\n  \"directory\": " << jsonString(package.label()) << ",\n  \"sizes\": [";
    // The separator starts as a newline and becomes comma-newline after the first entry, so no
    // trailing comma is ever written.
    const char* sizeSeparator = "\n";
    for (const PackageSize& file : package.sizeFiles()) {
        out << sizeSeparator << "    {\"size\": " << file.size << ", \"file\": " << jsonString(file.fileName)
            << ", \"present\": " << (file.present ? "true" : "false") << ", \"bytes\": " << file.bytes
            << ", \"loaded\": " << (file.loaded ? "true" : "false");
        sizeSeparator = ",\n";
        if (!file.loaded) {
            complete = false;
            // An unloaded size closes its object right after the loaded flag; its bytes field
            // reads 0 when the file was absent.
            out << "}";
            continue;
        }
        out << ",\n     \"glyphScale\": " << jsonNumber(file.data.glyphScale)
            << ", \"name\": " << jsonString(file.data.name) << ",\n     \"records\": [";
        for (int32_t code = 0; code < int32_t(glyphRecordCount); ++code) {
            out << (code == 0 ? "\n" : ",\n") << "      {\"code\": " << code;
            // The generic lambda receives each field's name and value, and overload resolution
            // picks the matching `jsonValue` for its type.
            forEachRecordField(file.data.glyphs[size_t(code)], [&](const char* name, const auto& value) {
                out << ", \"" << name << "\": " << jsonValue(value);
            });
            out << "}";
        }
        out << "\n     ]}";
    }
    out << "\n  ]\n}" << std::endl;
    return complete;
}

} // namespace glyphkiln
