#pragma once

#include "FontPackage.h"
#include "../format/GameEngine.h"
#include "../charset/CodePage.h"
#include "../format/PageLayout.h"
#include "../format/Rect.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace glyphkiln {

/// The largest magnitude a glyph metric (height, top, bottom, pitch, xSkip,
/// image size) can plausibly have in a font-data file; beyond it a value is
/// reported, and pictures never draw with it.
const int32_t largestPlausibleMetric = 65536;

/// What the report says about one loaded size.
struct SizeSummary {
    int32_t size = 0;              ///< point size
    size_t pages = 0;              ///< distinct page files named by the records
    size_t codesWithPixels = 0;    ///< codes whose rectangle is not empty
    size_t glyphsWithPixels = 0;   ///< distinct non-empty rectangles: codes sharing a glyph count once
    int32_t maxHeight = 0;         ///< the engine's maximum height: largest `height` of the codes it draws
    int32_t maxAdvance = 0;        ///< the engine's maximum width: largest `xSkip` of the codes it draws
    float glyphScale = 0;          ///< the trailer's glyph scale
    int32_t supersample = 0;       ///< n for which glyphScale is 48 ÷ (size × n); 0 when none
    int32_t pageSize = 0;          ///< width and height of the size's pages
    bool visibleLastCode = false;  ///< code 255 holds a glyph with pixels, which the engine never draws
};

/// Checks a package the way a game's font loader uses it: the three
/// font-data files, the fields, page files and rectangle of every record the
/// game loads. Each problem is one line naming the file (so the size), the code
/// and the field.
class PackageCheck {
public:
    /// Checks `package` by the rules of `engine`; its pages are decoded as they are needed.
    explicit PackageCheck(FontPackage& package, GameEngine engine = GameEngine());

    /// Runs every check; true when nothing is wrong.
    bool run();
    /// Prints the problems, the summaries and the verdict, and for a package
    /// without problems how a GUI names the font. Characters are shown under
    /// `codePage`, Latin-1 when it is null.
    void print(std::ostream& out, const CodePage* codePage = nullptr) const;

private:
    void checkSize(const PackageSize& file);
    void checkMissingSize(const PackageSize& file);
    int32_t pageSizeOf(const PackageSize& file);
    bool hasPageSize(const PixelBuffer& page) const;
    void checkRecord(const PackageSize& file, int32_t code);
    void checkMetrics(const PackageSize& file, int32_t code);
    void checkDirectoryName();
    void checkPageFiles(const PackageSize& file);
    void checkDdsPage(const PackageSize& file, int32_t code, const std::string& shaderName, const PixelBuffer* tgaPage);
    void checkPixels(const PackageSize& file);
    void checkOverlaps(const PackageSize& file);
    void summarize(const PackageSize& file);
    void report(const PackageSize& file, int32_t code, const std::string& field, const std::string& message);
    void report(const PackageSize& file, const std::string& message);

    FontPackage& package;
    GameEngine engine;
    std::vector<std::string> found;
    /// What the game does about something that is no problem for it, such as a missing size it replaces.
    std::vector<std::string> notes;
    std::vector<SizeSummary> sizes;
    size_t ddsBeside = 0;  ///< .dds page files found beside the .tga pages
    int32_t pageSize = defaultPageSize;  ///< the page size of the file being checked
};

/// The pixel rectangle that a record's texture coordinates select on a page of
/// the given size: left and top edges rounded to whole pixels (coordinates
/// outside [0, 1] taken to its nearest end), the record's image size.
Rect recordRectangle(const GlyphRecord& record, int32_t pageWidth, int32_t pageHeight);
/// True when `rect` has pixels and lies wholly on a page of the given size.
bool liesOnPage(const Rect& rect, int32_t pageWidth, int32_t pageHeight);

} // namespace glyphkiln
