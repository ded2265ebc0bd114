#pragma once

#include "../format/PageFormat.h"
#include "../format/PageLayout.h"
#include "../glyph/XOffsetFix.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphkiln {

/// The largest point size the command line takes. FreeType keeps pixels per em
/// in 16 bits and stops rendering ordinary fonts at about 34000 of them; 8192
/// points stays below that even at the largest supersampling (32768 pixels).
/// Glyphs that large never fit a page, so they cost no memory.
const int32_t largestPointSize = 8192;

/// The package format a run writes: the Doom 3 font package, or the one font
/// of the Doom 3 BFG engine.
enum class Target { doom3, bfg };

/// What the command line asks for. `parseArguments` reads it as given; the
/// start of the run checks and completes it (sizes ascending, .tga pages with
/// .dds pages, the name from the font when none is given) and from then on the
/// run only looks at it.
struct ConverterOptions {
    Target target = Target::doom3;
    /// The -chars list as given; none without the option.
    std::optional<std::string> chars;
    /// The -charsFrom files, in order.
    std::vector<std::string> charsFrom;
    /// The options given, by their first name as the help lists it, lowered,
    /// for the refusals that depend on the target.
    std::vector<std::string> givenOptions;
    /// The font file, as given.
    std::string fontFileName;
    /// The point sizes to export; 12, 24 and 48 unless the command line names
    /// some; ascending once the options are complete.
    std::vector<int32_t> sizes;
    XOffsetFix xOffsetFix = XOffsetFix::font;
    /// The page formats, in the order given; tga unless the command line names some.
    std::vector<PageFormat> textureFormats;
    bool noXOffsetWarnings = false;
    /// The font name, lowered; empty until the default name is made from the font.
    std::string name;
    /// The -codePage value as given; none without the option.
    std::optional<std::string> codePageName;
    /// The -charMap file as given; none without the option.
    std::optional<std::string> charMapFile;
    /// The -modDir value as given; none without the option.
    std::optional<std::string> modDir;
    /// The -pk4 value as given; none without the option.
    std::optional<std::string> pk4;
    /// The language folder below fonts/, lowered.
    std::string language = "english";
    /// True when -language was given.
    bool languageGiven = false;
    /// Each size S is rendered at S × this many points, its glyph scale divided by as much.
    int32_t supersample = 1;
    /// Width and height of the texture pages.
    int32_t pageSize = defaultPageSize;

    /// True when pages are written in `format`.
    bool writes(const PageFormat& format) const
    {
        return std::find(textureFormats.begin(), textureFormats.end(), format) != textureFormats.end();
    }
};

} // namespace glyphkiln
