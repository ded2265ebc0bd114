#include "FontConverter.h"

#include "../glyph/CharacterText.h"
#include "../glyph/XOffsetWarnings.h"
#include "../output/ImageFile.h"
#include "Text.h"

#include <algorithm>
#include <set>
#include <sys/stat.h>

namespace glyphkiln {

namespace {
// The engine reads a shader name from a 32-byte field.
const size_t shaderNameField = 32;
} // namespace

FontConverter::FontConverter(std::ostream& outStream, std::ostream& errStream) : out(outStream), err(errStream)
{
    out << programName << " " << programVersion << "." << std::endl;
    out << "Converts fonts into bitmap fonts for the Doom 3 engine." << std::endl;
}

bool FontConverter::init(int argc, const char* const* argv)
{
    if (!parseArguments(argc, argv))
        return false;
    if (!checkTextureFormats())
        return false;
    std::unique_ptr<CodePage> codePage;
    if (!openCodePage(codePage))
        return false;
    if (!fontEngine.start()) {
        err << "Error: Unable to load the FreeType font engine." << std::endl;
        return false;
    }
    fontFace = fontEngine.openFace(fontFileName);
    if (!fontFace) {
        err << "Error: Unable to load font " << fontFileName << std::endl;
        return false;
    }
    if (codePage && !applyCodePage(std::move(codePage)))
        return false;
    if (name.empty())
        name = fontFace->getDefaultFontName();
    return true;
}

bool FontConverter::checkTextureFormats()
{
    std::set<std::string> checked;
    for (const std::string& format : textureFormats) {
        if (!checked.insert(format).second)
            continue;
        if (!canWriteImageFormat(format)) {
            err << "Error: Unable to write texture pages in the format \"" << format << "\"." << std::endl;
            return false;
        }
    }
    return true;
}

// Builds the code page that -codePage names; leaves `codePage` null without the option.
bool FontConverter::openCodePage(std::unique_ptr<CodePage>& codePage)
{
    if (!codePageName)
        return true;
    codePage = CodePage::open(*codePageName);
    if (codePage)
        return true;
    err << "Error: Unknown or multi-byte code page \"" << *codePageName << "\"." << std::endl;
    return false;
}

// Hands the code page to the face, which then looks codes up in its Unicode
// charmap, and warns when the code page puts a character where the engine's
// default renderer never draws one.
bool FontConverter::applyCodePage(std::unique_ptr<CodePage> codePage)
{
    const uint32_t last = codePage->codePoint(255);
    if (!fontFace->setCodePage(std::move(codePage))) {
        err << "Error: The font has no Unicode character map, which -codePage needs." << std::endl;
        return false;
    }
    if (isPrintableCodePoint(last))
        err << "Warning: character code 255 (\"" << toUtf8(last)
            << "\") is never drawn by the engine's default font renderer." << std::endl;
    return true;
}

bool FontConverter::run()
{
    std::sort(sizes.begin(), sizes.end());
    const int32_t largest = sizes.back();
    bool result = true;
    for (int32_t size : sizes) {
        const float glyphScale = float(largest) / float(size);
        result = exportSize(size, glyphScale);
        if (!result)
            break;
    }
    return result;
}

bool FontConverter::warnXOffsets()
{
    return glyphkiln::warnXOffsets(*fontFace, xOffsetFix, noXOffsetWarnings, out, err);
}

bool FontConverter::shaderNameFits(const std::string& pageName)
{
    const std::string shaderName = "fonts/" + pageName + ".tga";
    if (shaderName.size() <= shaderNameField)
        return true;
    err << "Error: The shader name \"" << shaderName << "\" is longer than 32 characters. "
        << "Choose a shorter font name with -name." << std::endl;
    errorPrinted = true;
    return false;
}

bool FontConverter::exportSize(int32_t size, float glyphScale)
{
    out << "Exporting " << name << " " << toDecimal(size) << "pt." << std::endl;
    glyphToCharacter.clear();
    pages.clear();
    errorPrinted = false;

    if (!fontFace->setPointSize(float(size))) {
        err << "Error: Unable to set the font size." << std::endl;
        return false;
    }
    if (!warnXOffsets()) {
        err << "Error: Unable to export font." << std::endl;
        return false;
    }
    // The first page's name is known already; a name too long for the engine
    // fails before anything of this size is made.
    if (!shaderNameFits(name + "_0_" + toDecimal(fontFace->getPointSize())))
        return false;

    outputDirectory = name;
    mkdir(outputDirectory.c_str(), 0777);
    const std::string base = "fontImage_" + toDecimal(size);
    const std::string dataPath = outputDirectory + "/" + base + ".dat";
    if (!fontData.open(dataPath)) {
        err << "Error: Unable to write \"" << dataPath << "\"." << std::endl;
        return false;
    }

    for (int32_t code = 0; code < 256; ++code) {
        if (!exportCharacter(code)) {
            if (!errorPrinted)
                err << "Error: Unable to export character " << describeCharacter(code) << "." << std::endl;
            fontData.close();
            return false;
        }
    }
    fontData.writeTrailer(glyphScale, "fonts/" + base);
    if (!fontData.finish()) {
        err << "Error: Unable to write \"" << dataPath << "\"." << std::endl;
        fontData.close();
        return false;
    }

    // Every file of the size is complete on disk before any of them replaces an
    // earlier one, so a failure leaves the previous package as it was.
    std::vector<StagedFile> staged;
    if (!savePages(staged)) {
        fontData.close();
        return false;
    }
    if (!fontData.commit()) {
        err << "Error: Unable to write \"" << dataPath << "\"." << std::endl;
        fontData.close();
        return false;
    }
    fontData.close();
    for (StagedFile& file : staged) {
        if (!file.commit()) {
            err << "Error: Unable to write texture page \"" << file.finalPath() << "\"." << std::endl;
            return false;
        }
        out << "Wrote texture page \"" << file.finalPath() << "\"." << std::endl;
    }
    out << "Font exported successfully." << std::endl;
    return true;
}

bool FontConverter::savePages(std::vector<StagedFile>& staged)
{
    staged.reserve(pages.size() * textureFormats.size());
    // Each page is drawn once, for all its formats, into the one buffer that
    // all pages share: erasing a page's glyphs costs less than a blank page.
    auto saveFormats = [&](const TexturePage& page) {
        for (const std::string& format : textureFormats) {
            staged.emplace_back(outputDirectory + "/" + page.getName() + "." + format);
            if (!saveImageFile(pageImage, staged.back())) {
                err << "Error: Unable to write texture page \"" << staged.back().finalPath() << "\"." << std::endl;
                return false;
            }
        }
        return true;
    };
    for (const TexturePage& page : pages) {
        page.draw(pageImage);
        const bool saved = saveFormats(page);
        page.erase(pageImage);
        if (!saved)
            return false;
    }
    return true;
}

bool FontConverter::exportCharacter(int32_t code)
{
    const uint32_t glyphIndex = fontFace->getGlyphIndex(code);
    const auto earlier = glyphToCharacter.find(glyphIndex);
    if (earlier != glyphToCharacter.end()) {
        fontData.writeGlyphRecord(glyphs[size_t(earlier->second)]);
        return true;
    }
    glyphToCharacter[glyphIndex] = code;

    auto glyph = fontFace->renderGlyph(glyphIndex, xOffsetFix);
    if (!glyph)
        return false;

    TexturePage* chosen = nullptr;
    for (TexturePage& page : pages) {
        if (page.fits(*glyph)) {
            chosen = &page;
            break;
        }
    }
    if (chosen == nullptr) {
        const std::string pageName =
            name + "_" + toDecimal(int32_t(pages.size())) + "_" + toDecimal(fontFace->getPointSize());
        if (!shaderNameFits(pageName))
            return false;
        pages.emplace_back();
        pages.back().setName(pageName);
        chosen = &pages.back();
    }

    const Rect placed = chosen->place(*glyph);
    GlyphRecord& record = glyphs[size_t(code)];
    fillGlyphRecord(record, *glyph, placed, *chosen);
    glyph->release();
    fontData.writeGlyphRecord(record);
    return true;
}

void FontConverter::fillGlyphRecord(GlyphRecord& record, const RenderedGlyph& glyph, const Rect& placed,
                                    const TexturePage& page) const
{
    glyphkiln::fillGlyphRecord(record, glyph, placed, page, xOffsetFix, fontFace->getMaxNegativeXOffset());
}

} // namespace glyphkiln
