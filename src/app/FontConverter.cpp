#include "FontConverter.h"

#include "../charset/CharacterMap.h"
#include "../charset/CharacterText.h"
#include "../glyph/XOffsetWarnings.h"
#include "../format/EngineNames.h"
#include "../format/GameEngine.h"
#include "../format/FontDataLayout.h"
#include "../storage/FileWrite.h"
#include "../image/ImageFile.h"
#include "../image/ImageLibrary.h"
#include "BfgExport.h"
#include "CommitPause.h"
#include "StopSignals.h"
#include "Text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string_view>

namespace glyphkiln {

namespace {

// The system's reason for the last failed call, as a note after an error line;
// empty when the call that failed left no reason (errno is cleared before it).
std::string systemNote()
{
    return errno == 0 ? std::string() : std::string("Note: The system says: ") + std::strerror(errno) + ".";
}

// An error line and the note that goes with it, one line each.
void printFailure(std::ostream& err, const std::string& line, const std::string& note)
{
    err << line << std::endl;
    if (!note.empty())
        err << note << std::endl;
}

// "<n> points", "<n>, <m> points": the sizes of a bitmap-only face.
std::string pointList(const std::vector<int32_t>& sizes)
{
    std::string text;
    for (int32_t size : sizes)
        text += (text.empty() ? "" : ", ") + toDecimal(size);
    return text + " points";
}

} // namespace

FontConverter::FontConverter(std::ostream& outStream, std::ostream& errStream)
    : out(outStream), err(errStream), progress(errStream, &errStream == &std::cerr && standardErrorIsTerminal())
{
    out << programName << " " << programVersion << "." << std::endl;
    out << "Converts fonts into bitmap fonts for the Doom 3 engine." << std::endl;
}

bool FontConverter::init(int argc, const char* const* argv)
{
    if (!parseArguments(argc, argv))
        return false;
    if (!checkPlacement())
        return false;
    if (options.target == Target::bfg)
        return initBfg();
    pageImage = PixelBuffer(options.pageSize, options.pageSize);
    if (!checkTextureFormats())
        return false;
    completeTextureFormats();
    std::unique_ptr<CodePage> codePage;
    if (!openCodePage(codePage))
        return false;
    if (!openFont())
        return false;
    // A glyph larger than a page is never drawn; the face need not render it.
    fontFace->setLargestBitmap(TexturePage::largestGlyphSide(options.pageSize));
    if (codePage && !applyCodePage(std::move(codePage)))
        return false;
    if (options.name.empty())
        options.name = fontFace->getDefaultFontName(longestDefaultName(*std::max_element(options.sizes.begin(), options.sizes.end())));
    placeOutput();
    return true;
}

// Starts FreeType and opens the font the command line names.
bool FontConverter::openFont()
{
    if (!fontEngine.start()) {
        err << "Error: Unable to load the FreeType font engine." << std::endl;
        return false;
    }
    fontFace = fontEngine.openFace(options.fontFileName);
    if (fontFace)
        return true;
    printFailure(err, "Error: Unable to load font " + options.fontFileName,
                 "Note: FreeType says: " + fontEngine.errorText() + ".");
    return false;
}

// A BFG font needs no code page and no pages of a fixed size: the font is
// opened, and its name and place are settled.
bool FontConverter::initBfg()
{
    for (const std::string& format : options.textureFormats)
        if (format != options.textureFormats.front() || (format != "tga" && format != "png")) {
            err << "Error: -target bfg writes one texture, tga or png, not \"" << format << "\"." << std::endl;
            return false;
        }
    if (!openFont())
        return false;
    if (options.name.empty())
        options.name = fontFace->getDefaultFontName(longestDefaultName(bfgLayout::pointSize));
    if (options.modDir)
        destination = Destination::modFolder(*options.modDir, PackageLayout::bfg(options.name));
    else if (options.pk4)
        destination = Destination::archive(*options.pk4, PackageLayout::bfg(options.name));
    else
        destination = Destination::folder(options.name);
    return true;
}

// The checks of where the package goes, right after the arguments are read and
// before anything is opened or written.
bool FontConverter::checkPlacement()
{
    if (options.modDir && options.pk4) {
        err << "Error: Choose one of -modDir and -pk4." << std::endl;
        return false;
    }
    if (options.languageGiven && !options.modDir && !options.pk4)
        err << "Warning: -language is used only with -modDir or -pk4." << std::endl;
    if (GameEngine().fontLanguage(options.language) != options.language)
        err << "Warning: The engine loads fonts for \"" << options.language << "\" from fonts/english." << std::endl;
    if (!checkName())
        return false;
    if (!isEngineName(options.language)) {
        err << "Error: The language \"" << options.language << "\" may only hold letters, digits and \"_\"." << std::endl;
        return false;
    }
    if (options.pk4) {
        const std::string problem = Destination::archiveProblem(*options.pk4);
        if (!problem.empty()) {
            err << "Error: " << problem << std::endl;
            return false;
        }
    }
    return true;
}

// Where the files go: "<name>/" below the working directory; with -modDir the
// engine's own paths in the mod folder; with -pk4 the same paths in the archive.
void FontConverter::placeOutput()
{
    if (options.modDir) {
        destination = Destination::modFolder(*options.modDir, PackageLayout::doom3(options.language, options.name));
    } else if (options.pk4) {
        destination = Destination::archive(*options.pk4, PackageLayout::doom3(options.language, options.name));
    } else {
        destination = Destination::folder(options.name);
        warnDdsBeside();
    }
}

// A name given with -name is used as it is, so it must be one the engine can
// read back; the default name is made so.
bool FontConverter::checkName()
{
    if (options.name.empty())
        return true;
    if (!isEngineName(options.name)) {
        err << "Error: The font name \"" << options.name << "\" may only hold letters, digits and \"_\"." << std::endl;
        return false;
    }
    if (containsFontsWord(options.name)) {
        err << "Error: The font name \"" << options.name
            << "\" may not contain \"fonts\", which the engine's font lookup rewrites." << std::endl;
        return false;
    }
    return true;
}

bool FontConverter::checkTextureFormats()
{
    std::set<std::string> checked;
    for (const std::string& format : options.textureFormats) {
        if (!checked.insert(format).second)
            continue;
        if (!canWriteImageFormat(format)) {
            err << "Error: Unable to write texture pages in the format \"" << format << "\"." << std::endl;
            if (!startImageLibrary())
                err << "Note: formats other than tga, dds and png need the image library (DevIL), which this system "
                       "lacks (the Windows programs have none)."
                    << std::endl;
            return false;
        }
    }
    return true;
}

// The engine loads every page as .tga when precompressed textures are off (a
// setting players change) or the card lacks S3TC, and then draws its default
// image for a page that has only a .dds file: a .dds page never goes alone.
void FontConverter::completeTextureFormats()
{
    if (!writesFormat("dds") || writesFormat("tga"))
        return;
    err << "Warning: The engine needs the .tga page beside each .dds page; writing both." << std::endl;
    options.textureFormats.insert(options.textureFormats.begin(), "tga");
}

// Builds the code page that -codePage names, Latin-1 without it, and lays the
// -charMap file over it; leaves `codePage` null without either option.
bool FontConverter::openCodePage(std::unique_ptr<CodePage>& codePage)
{
    if (!options.codePageName && !options.charMapFile)
        return true;
    const std::string name = options.codePageName.value_or(CodePage::latin1Name);
    codePage = CodePage::open(name);
    if (!codePage) {
        err << "Error: Unknown or multi-byte code page \"" << name << "\"." << std::endl;
        return false;
    }
    if (!options.charMapFile)
        return true;
    std::string error;
    const std::unique_ptr<CharacterMap> map = CharacterMap::read(*options.charMapFile, error);
    if (!map) {
        err << error << std::endl;
        return false;
    }
    codePage->place(*map);
    return true;
}

// Hands the code page to the face, which then looks codes up in its Unicode
// charmap, and warns when only code 255 holds a character, which some
// engines never draw.
bool FontConverter::applyCodePage(std::unique_ptr<CodePage> codePage)
{
    const uint32_t last = codePage->codePoint(255);
    const bool onlyAtLastCode = isPrintableCodePoint(last) && codePage->code(last) == 255;
    if (!fontFace->setCodePage(std::move(codePage))) {
        err << "Error: The font has no Unicode character map, which " << (options.codePageName ? "-codePage" : "-charMap")
            << " needs." << std::endl;
        return false;
    }
    if (onlyAtLastCode)
        err << "Warning: character code 255 (\"" << toUtf8(last)
            << "\"): Doom 3 and dhewm3 never draw code 255; The Dark Mod does. -charMap can place it at another code."
            << std::endl;
    return true;
}

bool FontConverter::run()
{
    if (options.target == Target::bfg)
        return BfgExport(options, *fontFace, *destination, out, err).run();
    std::sort(options.sizes.begin(), options.sizes.end());
    for (int32_t size : options.sizes)
        if (!exportSize(size, glyphScaleFor(size, options.supersample)))
            return false;
    warnMissingSizes();
    return true;
}

// The engine loads a font only with all of its standard sizes; sizes of an
// earlier run in the same directory count.
void FontConverter::warnMissingSizes()
{
    for (int32_t size : engineFontSizes) {
        if (destination->placedFileSize(fontDataFileName(size)) == int64_t(fontDataBytes))
            continue;
        err << "Warning: \"" << destination->describe(outputDirectory) << "\" lacks " << fontDataFileName(size)
            << ", which the engine needs to load the font." << std::endl;
    }
}

bool FontConverter::warnXOffsets()
{
    return glyphkiln::warnXOffsets(*fontFace, options.xOffsetFix, options.noXOffsetWarnings, out, err);
}

// Asked for every new page; the name is built only for the message.
Outcome FontConverter::shaderNameFits(const std::string& pageName) const
{
    if (shaderNameLength(pageName) <= shaderNameBytes)
        return Outcome::done();
    return Outcome::failed("Error: The shader name \"" + shaderNameFor(pageName) + "\" is longer than 32 characters. " +
                           "Choose a shorter font name with -name.");
}

bool FontConverter::exportSize(int32_t size, float glyphScale)
{
    out << "Exporting " << options.name << " " << toDecimal(size) << "pt." << std::endl;
    // Every file of the size is complete on disk before any of them replaces an
    // earlier one, and then all replace theirs together, so a failure leaves
    // the previous package as it was.
    std::vector<StagedFile> staged;
    Outcome outcome = beginSize(size);
    if (outcome)
        outcome = exportCharacters();
    if (outcome)
        noteBigSize();
    if (outcome)
        outcome = finishFontData(size, glyphScale);
    if (outcome)
        outcome = savePages(staged);
    if (outcome)
        outcome = commitSize(size, staged);
    fontData.close();
    progress.erase();
    if (!outcome) {
        printFailure(err, outcome.errorLine(), outcome.noteLine());
        return false;
    }
    // The lines go out at once: a size may have hundreds of pages.
    std::string lines;
    for (const StagedFile& file : staged)
        lines.append("Wrote texture page \"").append(destination->describe(file.finalPath())).append("\".\n");
    out << lines << "Font exported successfully." << std::endl;
    return true;
}

// Sets the face to the size, surveys its x offsets and opens the size's
// font-data file where it goes.
Outcome FontConverter::beginSize(int32_t size)
{
    glyphToCharacter.clear();
    pages.clear();
    pageGlyphs.clear();
    exportingSize = size;
    oversizedGlyphs = 0;
    pageSizeForOversized = 0;

    // Everything of the size, metrics, x-offset survey and pages, is made at
    // the supersampled size; names keep the size asked for.
    if (!fontFace->setPointSize(float(size) * float(options.supersample))) {
        const std::vector<int32_t> bitmapSizes = fontFace->bitmapSizes();
        return Outcome::failed("Error: Unable to set the font size.",
                               bitmapSizes.empty() ? std::string()
                                                   : "Note: \"" + options.fontFileName + "\" holds bitmaps of " +
                                                         pointList(bitmapSizes) + " only.");
    }
    if (!warnXOffsets())
        return Outcome::failed("Error: Unable to export font.");
    // The first page's name is known already; a name too long for the engine
    // fails before anything of this size is made.
    if (Outcome fits = shaderNameFits(pageName(options.name, 0, size)); !fits)
        return fits;

    if (Outcome opened = openOutput(); !opened)
        return opened;
    outputDirectory = destination->fontDirectory();
    const std::string dataPath = destination->fontDataPath(size);
    errno = 0;
    if (!fontData.open(dataPath))
        return Outcome::failed("Error: Unable to write \"" + destination->describe(dataPath) + "\".", systemNote());
    progress.start(size);
    return Outcome::done();
}

// Renders, places and records the glyph of every code 0 to 255.
Outcome FontConverter::exportCharacters()
{
    for (int32_t code = 0; code < 256; ++code) {
        if (Outcome going = stopCheck(); !going)
            return going;
        if (Outcome exported = exportCharacter(code); !exported)
            return exported;
        progress.update(glyphToCharacter.size(), 0, 0);
    }
    return Outcome::done();
}

// Completes the font-data file with its trailer.
Outcome FontConverter::finishFontData(int32_t size, float glyphScale)
{
    errno = 0;
    fontData.writeTrailer(glyphScale, fontDataName(size));
    if (!fontData.finish())
        return Outcome::failed("Error: Unable to write \"" + destination->describe(fontData.path()) + "\".",
                               systemNote());
    return Outcome::done();
}

// Fails when a stop signal has arrived: the size's temporary files go when
// their owners do, and no earlier file was touched.
Outcome FontConverter::stopCheck() const
{
    const int signal = StopSignals::received();
    if (signal == 0)
        return Outcome::done();
    return Outcome::failed(std::string("Error: Stopped by ") + StopSignals::name(signal) + ".");
}

// Makes the output's folders and takes its lock, once per run; a run that
// finds the lock taken says so and waits.
Outcome FontConverter::openOutput()
{
    errno = 0;
    const bool opened = destination->open(writesDds(), [&] {
        out << "Waiting for another run to finish writing to \"" << destination->place() << "\"." << std::endl;
    });
    if (Outcome going = stopCheck(); !going)
        return going;
    if (!opened)
        return Outcome::failed("Error: " + destination->problem(), systemNote());
    return Outcome::done();
}

// Puts the font-data file and the pages in place together, removing the pages
// of this name and size that the size does not write now (other indices, other
// formats): a package must not keep pages of an earlier run beside the new ones.
Outcome FontConverter::commitSize(int32_t size, std::vector<StagedFile>& staged)
{
    pauseBeforeCommit();
    if (Outcome going = stopCheck(); !going)
        return going;
    errno = 0;
    std::vector<StagedFile*> files = {fontData.stagedFile()};
    for (StagedFile& file : staged)
        files.push_back(&file);
    const auto isStale = [&](std::string_view name) {
        return isPageFileName(name, options.name, size, options.textureFormats);
    };
    if (destination->commit(files, isStale))
        return Outcome::done();
    const std::string note = systemNote();
    const std::string& path = destination->failedPath();
    if (destination->failedRemoval())
        return Outcome::failed("Error: Unable to remove the earlier texture page \"" + path + "\".", note);
    if (path == fontData.path() || destination->isArchive())
        return Outcome::failed("Error: Unable to write \"" + path + "\".", note);
    return Outcome::failed("Error: Unable to write texture page \"" + path + "\".", note);
}

bool FontConverter::writesDds() const
{
    return writesFormat("dds");
}

bool FontConverter::writesFormat(const std::string& format) const
{
    return std::find(options.textureFormats.begin(), options.textureFormats.end(), format) !=
           options.textureFormats.end();
}

// In a plain folder the .dds pages lie beside the .tga pages, where the engine
// never looks for them; said once, with the path it reads instead.
void FontConverter::warnDdsBeside() const
{
    if (!writesDds())
        return;
    const int32_t smallest = *std::min_element(options.sizes.begin(), options.sizes.end());
    err << "Warning: The engine reads .dds pages only from dds/<image path>.dds, such as "
        << PackageLayout::doom3(options.language, options.name).ddsFolder() << "/" << pageName(options.name, 0, smallest)
        << ".dds, never beside the .tga pages; -modDir or -pk4 put them there." << std::endl;
}

Outcome FontConverter::savePages(std::vector<StagedFile>& staged)
{
    staged.reserve(pages.size() * options.textureFormats.size());
    // Each page is drawn once, for all its formats, into the one buffer that
    // all pages share: erasing a page's glyphs costs less than a blank page.
    auto saveFormats = [&](const TexturePage& page) {
        for (const std::string& format : options.textureFormats) {
            staged.emplace_back(destination->pagePath(page.getName(), format));
            errno = 0;
            if (!saveImageFile(pageImage, staged.back()))
                return Outcome::failed("Error: Unable to write texture page \"" +
                                           destination->describe(staged.back().finalPath()) + "\".",
                                       systemNote());
        }
        return Outcome::done();
    };
    for (size_t i = 0; i < pages.size(); ++i) {
        if (Outcome going = stopCheck(); !going)
            return going;
        progress.update(glyphToCharacter.size(), i, pages.size());
        int32_t failedCode = 0;
        const bool drawn = pageGlyphs[i].draw(pageImage, failedCode);
        pageImage.setBlankRowsFrom(pages[i].firstUnusedRow());
        const Outcome saved = drawn ? saveFormats(pages[i])
                                    : Outcome::failed("Error: Unable to export character " +
                                                      describeCharacter(failedCode) + ".");
        pageGlyphs[i].erase(pageImage);
        if (!saved)
            return saved;
    }
    return Outcome::done();
}

Outcome FontConverter::exportCharacter(int32_t code)
{
    const uint32_t glyphIndex = fontFace->getGlyphIndex(code);
    const auto earlier = glyphToCharacter.find(glyphIndex);
    if (earlier != glyphToCharacter.end()) {
        fontData.writeGlyphRecord(glyphs[size_t(earlier->second)]);
        return Outcome::done();
    }
    glyphToCharacter[glyphIndex] = code;

    auto glyph = fontFace->renderGlyph(glyphIndex, options.xOffsetFix);
    if (!glyph)
        return Outcome::failed("Error: Unable to export character " + describeCharacter(code) + ".");

    // The first page whose free rectangles hold the glyph's cell, else a new
    // one. A glyph too large for a blank page fits none: it needs no search.
    const Rect bounds = glyph->bounds();
    const bool fitsAPage = TexturePage::fitsBlankPage(bounds, options.pageSize);
    size_t chosen = fitsAPage ? 0 : pages.size();
    while (chosen < pages.size() && !pages[chosen].fits(bounds))
        ++chosen;
    if (!fitsAPage)
        noteOversized(bounds);
    if (chosen == pages.size()) {
        std::string newName = pageName(options.name, int32_t(pages.size()), exportingSize);
        if (Outcome fits = shaderNameFits(newName); !fits)
            return fits;
        pages.emplace_back(options.pageSize);
        pages.back().setName(std::move(newName));
        pageGlyphs.emplace_back();
    }

    // A glyph too large for any page gets a record without a rectangle.
    const Rect placed = fitsAPage ? pages[chosen].place(bounds) : Rect{};
    if (fitsAPage)
        pageGlyphs[chosen].add(*glyph, placed.x, placed.y, code);
    GlyphRecord& record = glyphs[size_t(code)];
    fillGlyphRecord(record, *glyph, placed, pages[chosen]);
    fontData.writeGlyphRecord(record);
    return Outcome::done();
}

// Counts a glyph too large for the run's pages and the page size that would hold it.
void FontConverter::noteOversized(const Rect& bounds)
{
    const auto fits = std::find_if(std::begin(pageSizes), std::end(pageSizes),
                                   [&](int32_t side) { return TexturePage::fitsBlankPage(bounds, side); });
    if (oversizedGlyphs == 0 || pageSizeForOversized > 0)
        pageSizeForOversized = fits == std::end(pageSizes) ? 0 : std::max(pageSizeForOversized, *fits);
    ++oversizedGlyphs;
}

// Says, once all glyphs of the size are placed and before its pages are drawn,
// what makes the size big: glyphs that get blank pages of their own, and
// pages that will take much room.
void FontConverter::noteBigSize()
{
    if (oversizedGlyphs > 0) {
        progress.erase();
        err << "Note: " << oversizedGlyphs << (oversizedGlyphs == 1 ? " glyph of " : " glyphs of ") << exportingSize
            << (oversizedGlyphs == 1 ? " points does" : " points do") << " not fit a " << options.pageSize
            << "-pixel page";
        if (pageSizeForOversized > 0)
            err << "; -pageSize " << pageSizeForOversized << (oversizedGlyphs == 1 ? " holds it" : " holds them");
        err << "." << std::endl;
    }
    const size_t megabyte = 1 << 20;
    size_t bytes = 0;
    for (const std::string& format : options.textureFormats)
        bytes += pageFileBytes(format, options.pageSize) * pages.size();
    if (bytes > 256 * megabyte) {
        progress.erase();
        err << "Note: " << exportingSize << " points will write about " << (bytes + megabyte / 2) / megabyte
            << " MB of pages." << std::endl;
    }
}

void FontConverter::fillGlyphRecord(GlyphRecord& record, const RenderedGlyph& glyph, const Rect& placed,
                                    const TexturePage& page) const
{
    glyphkiln::fillGlyphRecord(record, glyph, placed, page, options.xOffsetFix, fontFace->getMaxNegativeXOffset());
}

} // namespace glyphkiln
