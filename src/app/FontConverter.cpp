#include "FontConverter.h"

#include "Arguments.h"
#include "BfgExport.h"
#include "CommitPause.h"
#include "FillGlyphRecord.h"
#include "FontOpening.h"
#include "OptionChecks.h"
#include "OutputPlace.h"
#include "StopCheck.h"
#include "Text.h"
#include "../charset/CharacterText.h"
#include "../glyph/XOffsetWarnings.h"
#include "../format/EngineNames.h"
#include "../format/FontDataLayout.h"
#include "../image/ImageFile.h"
#include "../storage/FileWrite.h"

#include <cassert>
#include <cerrno>
#include <string_view>

namespace glyphkiln {

namespace {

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
    ParsedArguments parsed = parseArguments(argc, argv);
    out << parsed.outText << std::flush;
    err << parsed.errText << std::flush;
    informationShown = parsed.informationShown;
    if (!parsed.accepted)
        return false;
    const Outcome started = start(std::move(parsed.options));
    if (!started)
        started.print(err);
    return bool(started);
}

// Checks and completes the options the command line gave, opens the font and
// settles the options the run then only reads.
Outcome FontConverter::start(ConverterOptions given)
{
    if (Outcome completed = completeOptions(given, err); !completed)
        return completed;
    const bool doom3 = given.target == Target::doom3;
    std::unique_ptr<CodePage> codePage;
    if (doom3)
        if (Outcome opened = openCodePage(given, codePage); !opened)
            return opened;
    if (Outcome opened = openFont(fontEngine, given.fontFileName, fontFace); !opened)
        return opened;
    // A glyph larger than a page is never drawn; the face need not render it.
    if (doom3)
        fontFace->setLargestBitmap(TexturePage::largestGlyphSide(given.pageSize));
    if (codePage)
        if (Outcome applied = applyCodePage(*fontFace, std::move(codePage), given, err); !applied)
            return applied;
    options.emplace(withFontName(std::move(given), *fontFace));
    destination = chooseDestination(*options, err);
    if (doom3)
        pageImage.emplace(options->pageSize, options->pageSize);
    return Outcome::done();
}

bool FontConverter::run()
{
    if (options->target == Target::bfg)
        return BfgExport(*options, *fontFace, *destination, out, err).run();
    for (int32_t size : options->sizes)
        if (!exportSize(size, glyphScaleFor(size, options->supersample)))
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
    return glyphkiln::warnXOffsets(*fontFace, options->xOffsetFix, options->noXOffsetWarnings, out, err);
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
    out << "Exporting " << options->name << " " << toDecimal(size) << "pt." << std::endl;
    // Every file of the size is complete on disk before any of them replaces an
    // earlier one, and then all replace theirs together, so a failure leaves
    // the previous package as it was.
    std::vector<StagedFile> staged;
    Outcome outcome = beginSize(size);
    if (outcome)
        outcome = exportCharacters();
    if (outcome)
        sizeNotes.print(err, progress, exportingSize, *options, pages.size());
    if (outcome)
        outcome = finishFontData(size, glyphScale);
    if (outcome)
        outcome = savePages(staged);
    if (outcome)
        outcome = commitSize(size, staged);
    fontData.close();
    progress.erase();
    if (!outcome) {
        outcome.print(err);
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
    exportingSize = size;
    sizeNotes = SizeNotes();

    // Everything of the size, metrics, x-offset survey and pages, is made at
    // the supersampled size; names keep the size asked for.
    if (!fontFace->setPointSize(float(size) * float(options->supersample))) {
        const std::vector<int32_t> bitmapSizes = fontFace->bitmapSizes();
        return Outcome::failed("Error: Unable to set the font size.",
                               bitmapSizes.empty() ? std::string()
                                                   : "Note: \"" + options->fontFileName + "\" holds bitmaps of " +
                                                         pointList(bitmapSizes) + " only.");
    }
    if (!warnXOffsets())
        return Outcome::failed("Error: Unable to export font.");
    // The first page's name is known already; a name too long for the engine
    // fails before anything of this size is made.
    if (Outcome fits = shaderNameFits(pageName(options->name, 0, size)); !fits)
        return fits;

    if (Outcome opened = openDestination(*destination, options->writes(PageFormat::dds), out); !opened)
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
        return isPageFileName(name, options->name, size, options->textureFormats);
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

Outcome FontConverter::savePages(std::vector<StagedFile>& staged)
{
    staged.reserve(pages.size() * options->textureFormats.size());
    // Each page is drawn once, for all its formats, into the one buffer that
    // all pages share: erasing a page's glyphs costs less than a blank page.
    auto saveFormats = [&](const Page& page) {
        for (const PageFormat& format : options->textureFormats) {
            staged.emplace_back(destination->pagePath(page.name, format));
            errno = 0;
            if (!saveImageFile(*pageImage, staged.back()))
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
        const Page& page = pages[i];
        int32_t failedCode = 0;
        const bool drawn = page.glyphs.draw(*pageImage, failedCode);
        pageImage->setBlankRowsFrom(page.packing.firstUnusedRow());
        const Outcome saved = drawn ? saveFormats(page)
                                    : Outcome::failed("Error: Unable to export character " +
                                                      describeCharacter(failedCode) + ".");
        page.glyphs.erase(*pageImage);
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

    auto glyph = fontFace->renderGlyph(glyphIndex, options->xOffsetFix);
    if (!glyph)
        return Outcome::failed("Error: Unable to export character " + describeCharacter(code) + ".");
    // The first page whose free rectangles hold the glyph's cell, else a new
    // one. A glyph too large for a blank page fits none: it needs no search,
    // is not placed, and gets a blank page of its own.
    const Rect bounds = glyph->bounds();
    const bool fitsAPage = TexturePage::fitsBlankPage(bounds, options->pageSize);
    std::optional<Rect> placed;
    size_t chosen = pages.size();
    if (fitsAPage)
        chosen = placeOnPages(pages, bounds, placed);
    else
        sizeNotes.noteOversized(bounds);
    if (chosen == pages.size()) {
        if (Outcome added = addPage(); !added)
            return added;
        if (fitsAPage)
            placed = pages.back().packing.place(bounds);
        assert(placed.has_value() == fitsAPage && "a blank page holds every glyph that fits a page");
    }
    if (placed)
        pages[chosen].glyphs.add(*glyph, placed->x, placed->y, code);
    // A glyph too large for any page gets a record without a rectangle.
    GlyphRecord& record = glyphs[size_t(code)];
    fillGlyphRecord(record, *glyph, placed.value_or(Rect{}), pages[chosen]);
    fontData.writeGlyphRecord(record);
    return Outcome::done();
}

// Appends a blank page, named for its index, when the name fits the engine.
Outcome FontConverter::addPage()
{
    std::string name = pageName(options->name, int32_t(pages.size()), exportingSize);
    if (Outcome fits = shaderNameFits(name); !fits)
        return fits;
    pages.emplace_back(options->pageSize, std::move(name));
    return Outcome::done();
}

void FontConverter::fillGlyphRecord(GlyphRecord& record, const RenderedGlyph& glyph, const Rect& placed,
                                    const Page& page) const
{
    glyphkiln::fillGlyphRecord(record, glyph, placed, page, options->xOffsetFix, fontFace->getMaxNegativeXOffset());
}

} // namespace glyphkiln
