#pragma once

#include "ConverterOptions.h"
#include "FillGlyphRecord.h"
#include "Outcome.h"
#include "PageGlyphs.h"
#include "ProgressLine.h"
#include "../atlas/TexturePage.h"
#include "../glyph/FontEngine.h"
#include "../glyph/FontFace.h"
#include "../glyph/XOffsetFix.h"
#include "../storage/Destination.h"
#include "../fontdata/FontDataWriter.h"

#include <array>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphkiln {

/// The application: reads the command line, opens the font and exports every
/// requested point size as a font-data file and texture pages.
class FontConverter {
public:
    /// Prints the banner on `out`; progress goes to `out`, warnings and errors to `err`.
    explicit FontConverter(std::ostream& out = std::cout, std::ostream& err = std::cerr);

    /// Reads the command line, starts the libraries and opens the font.
    bool init(int argc, const char* const* argv);
    /// Exports every size, smallest first; stops at the first that fails.
    bool run();
    /// Exports one point size; false after printing why it failed.
    bool exportSize(int32_t size, float glyphScale);
    /// Exports one character code's record, rendering and placing its glyph when it is new.
    Outcome exportCharacter(int32_t code);

    /// Fills the options from the command line; false when the run must not go on.
    bool parseArguments(int argc, const char* const* argv);
    /// Prints the usage line on the error stream.
    void printUsage();
    /// Prints the usage line and one line per option on the output stream.
    void printHelp();
    /// Surveys x offsets at the current size and prints the summary line.
    bool warnXOffsets();
    /// Fills a record from a rendered glyph, its placed rectangle and its page.
    void fillGlyphRecord(GlyphRecord& record, const RenderedGlyph& glyph, const Rect& placed,
                         const TexturePage& page) const;

    // Options and state, public so that tests can read what the command line set.
    ConverterOptions options;
    FontEngine fontEngine;
    std::unique_ptr<FontFace> fontFace;
    std::string outputDirectory;
    std::map<uint32_t, int32_t> glyphToCharacter;
    std::array<GlyphRecord, 256> glyphs;
    std::vector<TexturePage> pages;
    /// The glyphs placed on each page, by page.
    std::vector<PageGlyphs> pageGlyphs;
    FontDataWriter fontData;
    /// Set when the command line asked for the help or the version: it was
    /// printed instead of a run, and the process ends without an error.
    bool informationShown = false;

private:
    bool checkTarget();
    bool initBfg();
    bool openFont();
    bool checkPlacement();
    void placeOutput();
    bool checkName();
    Outcome commitSize(int32_t size, std::vector<StagedFile>& staged);
    void warnMissingSizes();
    void writeUsageLine(std::ostream& stream);
    bool checkTextureFormats();
    bool openCodePage(std::unique_ptr<CodePage>& codePage);
    bool applyCodePage(std::unique_ptr<CodePage> codePage);
    Outcome beginSize(int32_t size);
    Outcome exportCharacters();
    Outcome finishFontData(int32_t size, float glyphScale);
    Outcome shaderNameFits(const std::string& pageName) const;
    Outcome savePages(std::vector<StagedFile>& staged);
    Outcome stopCheck() const;
    Outcome openOutput();
    bool writesDds() const;
    bool writesFormat(const std::string& format) const;
    void noteOversized(const Rect& bounds);
    void noteBigSize();
    void completeTextureFormats();
    void warnDdsBeside() const;

    std::ostream& out;
    std::ostream& err;
    /// The point size being exported, as the page names show it.
    int32_t exportingSize = 0;
    /// Glyphs of the size too large for a page, and the smallest page size
    /// that holds them all (0 when there is none).
    int32_t oversizedGlyphs = 0;
    int32_t pageSizeForOversized = 0;
    ProgressLine progress;
    /// Where the package goes; chosen once the name is known, locked from the
    /// first size until the run ends.
    std::optional<Destination> destination;
    /// The one buffer every page of the run is drawn into; blank between pages.
    /// Made again for the page size of the command line.
    PixelBuffer pageImage{defaultPageSize, defaultPageSize};
};

} // namespace glyphkiln
