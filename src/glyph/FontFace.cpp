#include "FontFace.h"

#include "CharacterText.h"
#include "RenderedGlyph.h"

#include <ostream>
#include <sys/stat.h>

namespace glyphkiln {

namespace {

const size_t maxDefaultNameLength = 20;

// Spaces become underscores and the result is cut to 20 characters; then any
// byte that could leave the output directory or upset a terminal becomes an
// underscore, since the name comes from the font file and names directories.
std::string fileSafeName(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        if (c == ' ')
            c = '_';
    if (result.size() > maxDefaultNameLength)
        result.resize(maxDefaultNameLength);
    for (char& c : result) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            c = '_';
    }
    return result;
}

// A name beginning with "." would make the output directory and its files
// hidden, and look like the converter's temporary files.
std::string unhidden(std::string name)
{
    if (!name.empty() && name[0] == '.')
        name[0] = '_';
    return name;
}

bool usableName(const std::string& name)
{
    return !name.empty() && name != "." && name != "..";
}

std::string baseNameWithoutExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        base.resize(dot);
    return base;
}

} // namespace

FontFace::FontFace(FT_Library library, const std::string& fontPath) : path(fontPath)
{
    clearError();
    // Only a regular file is a font: opening a FIFO would wait for a writer
    // forever, and a directory or a device holds no font.
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = FT_Err_Cannot_Open_Resource;
        return;
    }
    error = FT_New_Face(library, path.c_str(), 0, &face);
    if (error != 0)
        face = nullptr;
}

FontFace::~FontFace()
{
    if (face != nullptr)
        FT_Done_Face(face);
}

bool FontFace::setPointSize(float size)
{
    const FT_F26Dot6 width = FT_F26Dot6(size * 64.0f);
    pointSize = size;
    loadedGlyphs.clear();
    // The engine quietly raises sizes below one pixel to one pixel, which would
    // write a useless font with a non-finite glyph scale; refuse them instead.
    if (!(size > 0)) {
        error = FT_Err_Invalid_Pixel_Size;
        return false;
    }
    error = FT_Set_Char_Size(face, width, 0, 0, 0);
    return error == 0;
}

int32_t FontFace::getPointSize() const
{
    return int32_t(pointSize);
}

uint32_t FontFace::getGlyphIndex(int32_t code) const
{
    if (!codePage)
        return FT_Get_Char_Index(face, FT_ULong(uint32_t(code)));
    const uint32_t codePoint = codePage->codePoint(code);
    if (codePoint == CodePage::undefined)
        return 0;
    return FT_Get_Char_Index(face, FT_ULong(codePoint));
}

bool FontFace::setCodePage(std::unique_ptr<CodePage> newCodePage)
{
    codePage.reset();
    error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (error != 0)
        return false;
    codePage = std::move(newCodePage);
    return true;
}

std::string FontFace::getDefaultFontName() const
{
    if (face != nullptr && face->family_name != nullptr) {
        std::string name = fileSafeName(face->family_name);
        if (usableName(name))
            return unhidden(name);
    }
    std::string name = fileSafeName(baseNameWithoutExtension(path));
    return usableName(name) ? unhidden(name) : "font";
}

// The survey and the export ask for the same glyphs at the same size, and many
// codes share one glyph; each is loaded and rendered only the first time.
std::shared_ptr<const GlyphBitmap> FontFace::loadGlyph(uint32_t glyphIndex)
{
    auto& loaded = loadedGlyphs[glyphIndex];
    if (!loaded)
        loaded = GlyphBitmap::load(face, glyphIndex, largestBitmap);
    return loaded;
}

std::unique_ptr<RenderedGlyph> FontFace::renderGlyph(uint32_t glyphIndex, XOffsetFix fixType)
{
    std::shared_ptr<const GlyphBitmap> bitmap = loadGlyph(glyphIndex);
    if (bitmap->error != 0) {
        error = bitmap->error;
        return nullptr;
    }
    return std::make_unique<RenderedGlyph>(std::move(bitmap), fixType, maxNegativeXOffset);
}

bool FontFace::surveyXOffsets(std::ostream& err)
{
    negativeXOffsetCount = 0;
    positiveXOffsetCount = 0;
    maxNegativeXOffset = 0;
    bool result = true;
    for (int32_t code = 0; code < 256; ++code) {
        const std::shared_ptr<const GlyphBitmap> glyph = loadGlyph(getGlyphIndex(code));
        if (glyph->error != 0) {
            error = glyph->error;
            err << "Warning: unable to load character code " << describeCharacter(code) << std::endl;
            result = false;
            continue;
        }
        const int32_t x = glyph->left;
        if (x > 0)
            ++positiveXOffsetCount;
        if (x < 0) {
            ++negativeXOffsetCount;
            if (-x > maxNegativeXOffset)
                maxNegativeXOffset = -x;
        }
    }
    return result;
}

} // namespace glyphkiln
