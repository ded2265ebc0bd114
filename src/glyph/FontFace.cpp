#include "FontFace.h"

#include "../format/PathName.h"

#include "../charset/CharacterText.h"
#include "RenderedGlyph.h"
#include "../format/EngineNames.h"

#include <algorithm>
#include <ostream>
#include <sys/stat.h>

namespace glyphkiln {

namespace {

std::string baseNameWithoutExtension(const std::string& path)
{
    const size_t slash = path.find_last_of(pathSeparators);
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

std::vector<int32_t> FontFace::bitmapSizes() const
{
    std::vector<int32_t> sizes;
    if (FT_IS_SCALABLE(face))
        return sizes;
    // At 72 dpi a point is a pixel; the strike's height in pixels per em is its size.
    for (FT_Int i = 0; i < face->num_fixed_sizes; ++i)
        sizes.push_back(int32_t((face->available_sizes[i].y_ppem + 32) >> 6));
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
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

bool FontFace::selectUnicode()
{
    codePage.reset();
    error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return error == 0;
}

std::vector<uint32_t> FontFace::mappedCodePoints() const
{
    std::vector<uint32_t> codePoints;
    FT_UInt glyphIndex = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyphIndex); glyphIndex != 0;
         code = FT_Get_Next_Char(face, code, &glyphIndex))
        codePoints.push_back(uint32_t(code));
    return codePoints;
}

// 26.6 values that FreeType has rounded to whole pixels for a scalable face.
int32_t FontFace::scaledAscender() const
{
    return int32_t(face->size->metrics.ascender / 64);
}

int32_t FontFace::scaledDescender() const
{
    return int32_t(face->size->metrics.descender / 64);
}

std::string FontFace::getDefaultFontName(size_t maxLength) const
{
    if (face != nullptr && face->family_name != nullptr) {
        const std::string name = toEngineName(face->family_name, maxLength);
        if (!name.empty())
            return name;
    }
    const std::string name = toEngineName(baseNameWithoutExtension(path), maxLength);
    return name.empty() ? "font" : name;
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
