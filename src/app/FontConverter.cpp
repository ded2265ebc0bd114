#include "FontConverter.h"

#include "../glyph/CharacterText.h"
#include "../glyph/XOffsetWarnings.h"
#include "../output/EngineNames.h"
#include "../output/FontDataLayout.h"
#include "../output/ImageFile.h"
#include "Text.h"

#include <algorithm>
#include <set>
#include <sys/stat.h>

namespace glyphkiln {

namespace {
// The sizes the engine loads for every font; it rejects a font without any of them.
const int32_t standardSizes[] = {12, 24, 48};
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
    if (!checkName())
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
        name = fontFace->getDefaultFontName(longestDefaultName(*std::max_element(sizes.begin(), sizes.end())));
    return true;
}

// A name given with -name is used as it is, so it must be one the engine can
// read back; the default name is made so.
bool FontConverter::checkName()
{
    if (name.empty())
        return true;
    if (!isEngineName(name)) {
        err << "Error: The font name \"" << name << "\" may only hold letters, digits and \"_\"." << std::endl;
        return false;
    }
    if (containsFontsWord(name)) {
        err << "Error: The font name \"" << name
            << "\" may not contain \"fonts\", which the engine's font lookup rewrites." << std::endl;
        return false;
    }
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
    for (int32_t size : sizes)
        if (!exportSize(size, glyphScaleFor(size)))
            return false;
    warnMissingSizes();
    return true;
}

// The engine loads a font only with all of its standard sizes; sizes of an
// earlier run in the same directory count.
void FontConverter::warnMissingSizes()
{
    for (int32_t size : standardSizes) {
        struct stat status;
        const std::string path = outputDirectory + "/" + fontDataFileName(size);
        if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && size_t(status.st_size) == fontDataBytes)
            continue;
        err << "Warning: \"" << outputDirectory << "\" lacks " << fontDataFileName(size)
            << ", which the engine needs to load the font." << std::endl;
    }
}

bool FontConverter::warnXOffsets()
{
    return glyphkiln::warnXOffsets(*fontFace, xOffsetFix, noXOffsetWarnings, out, err);
}

bool FontConverter::shaderNameFits(const std::string& pageName)
{
    const std::string shaderName = shaderNameFor(pageName);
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
    if (!shaderNameFits(glyphkiln::pageName(name, 0, fontFace->getPointSize())))
        return false;

    outputDirectory = name;
    mkdir(outputDirectory.c_str(), 0777);
    const std::string dataPath = outputDirectory + "/" + fontDataFileName(size);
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
    fontData.writeTrailer(glyphScale, fontDataName(size));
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
    for (const TexturePage& page : pages) {
        // Each page is drawn once, for all its formats, and let go before the next.
        const std::unique_ptr<PixelBuffer> image = page.render();
        for (const std::string& format : textureFormats) {
            staged.emplace_back(outputDirectory + "/" + page.getName() + "." + format);
            if (!saveImageFile(*image, staged.back())) {
                err << "Error: Unable to write texture page \"" << staged.back().finalPath() << "\"." << std::endl;
                return false;
            }
        }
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
        const std::string pageName = glyphkiln::pageName(name, int32_t(pages.size()), fontFace->getPointSize());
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
