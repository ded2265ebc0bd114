#pragma once

#include "ConverterOptions.h"
#include "Outcome.h"
#include "Page.h"
#include "ProgressLine.h"
#include "SizeNotes.h"
#include "../glyph/FontEngine.h"
#include "../glyph/FontFace.h"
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

    /// Reads the command line, starts the libraries, opens the font and settles
    /// the options; false after printing why the run must not go on.
    bool init(int argc, const char* const* argv);
    /// Exports every size, smallest first; stops at the first that fails.
    bool run();
    /// Exports one point size; false after printing why it failed.
    bool exportSize(int32_t size, float glyphScale);
    /// Exports one character code's record, rendering and placing its glyph when it is new.
    Outcome exportCharacter(int32_t code);

    /// Surveys x offsets at the current size and prints the summary line.
    bool warnXOffsets();
    /// Fills a record from a rendered glyph, its placed rectangle and its page.
    void fillGlyphRecord(GlyphRecord& record, const RenderedGlyph& glyph, const Rect& placed, const Page& page) const;

    // Options and state, public so that tests can read what the command line set.
    /// The options of the run, complete once `init` succeeded; never changed after.
    std::optional<const ConverterOptions> options;
    FontEngine fontEngine;
    std::unique_ptr<FontFace> fontFace;
    std::string outputDirectory;
    std::map<uint32_t, int32_t> glyphToCharacter;
    std::array<GlyphRecord, 256> glyphs;
    /// The pages of the size being exported, in the order they were made.
    std::vector<Page> pages;
    FontDataWriter fontData;
    /// Set when the command line asked for the help or the version: it was
    /// printed instead of a run, and the process ends without an error.
    bool informationShown = false;

private:
    Outcome start(ConverterOptions given);
    Outcome beginSize(int32_t size);
    Outcome exportCharacters();
    Outcome addPage();
    Outcome finishFontData(int32_t size, float glyphScale);
    Outcome savePages(std::vector<StagedFile>& staged);
    Outcome commitSize(int32_t size, std::vector<StagedFile>& staged);
    Outcome shaderNameFits(const std::string& pageName) const;
    void warnMissingSizes();

    std::ostream& out;
    std::ostream& err;
    /// The point size being exported, as the page names show it.
    int32_t exportingSize = 0;
    SizeNotes sizeNotes;
    ProgressLine progress;
    /// Where the package goes; chosen once the name is known, locked from the
    /// first size until the run ends.
    std::optional<Destination> destination;
    /// The one buffer every page of the run is drawn into, of the run's page
    /// size; blank between pages.
    std::optional<PixelBuffer> pageImage;
};

} // namespace glyphkiln
