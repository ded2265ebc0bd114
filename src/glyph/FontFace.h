#pragma once

#include "../charset/CodePage.h"
#include "FreeTypeStatus.h"
#include "RenderedGlyph.h"
#include "XOffsetFix.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace glyphkiln {

/// One opened font face with its current size and x-offset statistics.
class FontFace : public FreeTypeStatus {
public:
    /// Opens face 0 of the file at `path`; `getError` tells whether it worked.
    FontFace(FT_Library library, const std::string& path);
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    /// Sets the size in points at 72 dpi; false when the engine rejects it or it is not above 0.
    bool setPointSize(float size);
    /// The size last set, truncated toward zero.
    int32_t getPointSize() const;
    /// The glyph index of a character code: through the code page into the Unicode
    /// charmap when one is set, else in the face's charmap; 0 when unmapped.
    uint32_t getGlyphIndex(int32_t code) const;
    /// Makes the codes go through `codePage`, selecting the face's Unicode
    /// charmap; false, and no code page set, when the face has none.
    bool setCodePage(std::unique_ptr<CodePage> codePage);
    /// Makes codes Unicode code points, selecting the face's Unicode charmap;
    /// false when the face has none.
    bool selectUnicode();
    /// Every code point of the selected charmap that maps to a glyph, ascending.
    std::vector<uint32_t> mappedCodePoints() const;
    /// The ascender and descender at the current size in whole pixels, as the
    /// engine's scaled metrics round them.
    int32_t scaledAscender() const;
    int32_t scaledDescender() const;
    /// The code page set, or null.
    const CodePage* getCodePage() const { return codePage.get(); }
    /// The family name as a name the engine reads back (see toEngineName), at
    /// most `maxLength` bytes; the file's base name without its last extension
    /// stands in when the family name has no letter or digit, then "font".
    std::string getDefaultFontName(size_t maxLength) const;

    /// Glyphs whose bitmap is wider or taller than `side` pixels are loaded
    /// for their metrics only, without rendering; unlimited by default.
    void setLargestBitmap(int32_t side) { largestBitmap = side; }
    /// The sizes in points at 72 dpi of a face that holds bitmaps only, smallest
    /// first; empty for a face with outlines, which takes any size.
    std::vector<int32_t> bitmapSizes() const;

    /// One glyph at the current size with the blank columns of the fix type; null
    /// when it cannot be loaded. The engine renders each glyph once per size.
    std::unique_ptr<RenderedGlyph> renderGlyph(uint32_t glyphIndex, XOffsetFix fixType);
    /// Counts the x offsets of every code 0 to 255; false when a code failed to load.
    bool surveyXOffsets(std::ostream& err);

    /// The largest magnitude of a negative x offset of the last survey.
    int32_t getMaxNegativeXOffset() const { return maxNegativeXOffset; }
    /// Codes with a negative x offset in the last survey.
    int32_t getNegativeXOffsetCount() const { return negativeXOffsetCount; }
    /// Codes with a positive x offset in the last survey.
    int32_t getPositiveXOffsetCount() const { return positiveXOffsetCount; }

    /// The engine's face handle.
    FT_Face handle() const { return face; }

private:
    std::shared_ptr<const GlyphBitmap> loadGlyph(uint32_t glyphIndex);

    FT_Face face = nullptr;
    float pointSize = 0;
    int32_t largestBitmap = GlyphBitmap::unlimited;
    int32_t maxNegativeXOffset = 0;
    int32_t negativeXOffsetCount = 0;
    int32_t positiveXOffsetCount = 0;
    std::string path;
    std::unique_ptr<CodePage> codePage;
    /// The glyphs loaded at the current size, by glyph index, failed loads included.
    std::unordered_map<uint32_t, std::shared_ptr<const GlyphBitmap>> loadedGlyphs;
};

} // namespace glyphkiln
