/*
 * Checks a Doom 3 font package against the rules of a given engine and builds the report that
 * print writes. run clears all state, checks the directory name, then runs checkSize on each of
 * the package's three sizes. checkSize checks the header values and takes the page size from the
 * first usable page. It then checks every drawn code's record, the page files and their .dds
 * twins, the pixels in and around each rectangle, and overlaps, and finally adds a summary.
 * Problems go to `found` and decide the result; notes and summaries only inform. `pageSize` is set
 * once per size, before the code checks that depend on it.
 */
#include "PackageCheck.h"

#include "../charset/CharacterText.h"
#include "../format/EngineNames.h"
#include "../format/PackageLayout.h"
#include "../image/ImageFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace glyphkiln {

namespace {

// A DXT5 page keeps each texel's alpha within this many levels of the original.
const int dxt5AlphaTolerance = 32;

// Texture coordinates are single-precision fractions of the page size;
// anything further from a whole pixel than this is not on a pixel edge.
const double pixelTolerance = 1e-3;

// Uses the stream's default precision: 0.1 prints as "0.1", and longer fractions are cut to six
// significant digits.
std::string number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// For example, 0.125 x 256 = 32 is whole, but 0.1 x 256 = 25.6 is not.
bool nearWhole(double pixels)
{
    return std::fabs(pixels - std::round(pixels)) <= pixelTolerance;
}

std::string squareText(int32_t size)
{
    return std::to_string(size) + " x " + std::to_string(size);
}

bool hasArea(const GlyphRecord& record)
{
    return record.imageWidth > 0 && record.imageHeight > 0;
}

std::string describeRect(const Rect& rect)
{
    return "(" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " + std::to_string(rect.width) + " x " +
           std::to_string(rect.height) + ")";
}

// No bounds check is made: callers keep x and y on the page, and `pixels` must be its RGBA data.
uint8_t alphaAt(const PixelBuffer& page, const uint8_t* pixels, int32_t x, int32_t y)
{
    return pixels[(size_t(y) * size_t(page.width()) + size_t(x)) * 4 + 3];
}

} // namespace

// The page size of a file: the size of the first page its records name that
// can be decoded and is one of the sizes pages come in; its other pages must match it.
int32_t PackageCheck::pageSizeOf(const PackageSize& file)
{
    // Codes without a page name are skipped. A page that is missing, not square or of an unlisted
    // size is passed over. When no page is usable, defaultPageSize is taken, and checkPageFiles
    // then reports each page that differs from it.
    for (const GlyphRecord& record : file.data.glyphs) {
        if (pageNameOf(record.shaderName).empty())
            continue;
        const PixelBuffer* page = package.page(record.shaderName);
        if (page != nullptr && page->width() == page->height() && isPageSize(page->width()))
            return page->width();
    }
    return defaultPageSize;
}

bool PackageCheck::hasPageSize(const PixelBuffer& page) const
{
    return page.width() == pageSize && page.height() == pageSize;
}

Rect recordRectangle(const GlyphRecord& record, int32_t pageWidth, int32_t pageHeight)
{
    // Each coordinate is clamped into [0, 1] before scaling, with a NaN or negative value taken as
    // 0, then rounded: s 0.25 on a 256 page gives x 64. Width and height come from imageWidth and
    // imageHeight, not from s2 and t2.
    const auto edge = [](float coordinate, int32_t side) {
        const double fraction = coordinate >= 0.0f ? std::min(double(coordinate), 1.0) : 0.0;
        return int32_t(std::lround(fraction * side));
    };
    return Rect{edge(record.s, pageWidth), edge(record.t, pageHeight), record.imageWidth, record.imageHeight};
}

bool liesOnPage(const Rect& rect, int32_t pageWidth, int32_t pageHeight)
{
    // The sums are widened to 64 bits so a huge width cannot wrap round and pass the test. An
    // empty rectangle never counts as lying on the page.
    return rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 &&
           int64_t(rect.x) + rect.width <= pageWidth && int64_t(rect.y) + rect.height <= pageHeight;
}

namespace {

// The font's name as a GUI gives it: the last folder of its directory, which
// is fonts/<language>/<name> where the engine finds it.
std::string fontName(const std::string& directory)
{
    std::error_code ignored;
    // lexically_normal resolves "." and "..". A trailing slash or "." leaves an empty filename, so
    // the parent's name is taken: "fonts/english/abc/." gives "abc". Errors from absolute are
    // ignored.
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::u8path(directory), ignored).lexically_normal();
    if (path.filename().empty())
        path = path.parent_path();
    return path.filename().u8string();
}

} // namespace

PackageCheck::PackageCheck(FontPackage& checked, GameEngine rules) : package(checked), engine(rules) {}

void PackageCheck::report(const PackageSize& file, int32_t code, const std::string& field, const std::string& message)
{
    found.push_back(file.fileName + ", code " + describeCharacter(code) + ", " + field + ": " + message);
}

void PackageCheck::report(const PackageSize& file, const std::string& message)
{
    found.push_back(file.fileName + ": " + message);
}

bool PackageCheck::run()
{
    found.clear();
    notes.clear();
    sizes.clear();
    ddsBeside = 0;
    checkDirectoryName();
    for (const PackageSize& file : package.sizeFiles())
        checkSize(file);
    return found.empty();
}

// The engine's Linux and macOS ports lower every directory name they open.
void PackageCheck::checkDirectoryName()
{
    // Only ASCII capitals count. A trailing slash or "." is handled as in fontName.
    const std::filesystem::path path = std::filesystem::absolute(std::filesystem::u8path(package.directory())).lexically_normal();
    std::string name = path.filename().u8string();
    if (name.empty())
        name = path.parent_path().filename().u8string();
    if (name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
        found.push_back("directory \"" + name +
                        "\" holds capital letters; the engine's Linux and macOS ports lower directory names "
                        "and never find it");
}

// Doom 3 rejects a font without one of its sizes; The Dark Mod loads another
// size in its place and rejects the font only when none loads.
void PackageCheck::checkMissingSize(const PackageSize& file)
{
    const std::vector<int32_t> replacements = engine.replacementSizes(file.size);
    if (replacements.empty()) {
        report(file, "missing; the engine rejects the whole font without it");
        return;
    }
    for (int32_t size : replacements) {
        const PackageSize* replacement = package.find(size);
        if (replacement != nullptr && replacement->loaded) {
            notes.push_back(file.fileName + " is missing; " + engine.displayName() + " draws " +
                            replacement->fileName + " in its place");
            return;
        }
    }
    report(file, std::string("missing, and no other size loads; ") + engine.displayName() + " rejects the whole font");
}

void PackageCheck::checkSize(const PackageSize& file)
{
    if (!file.present) {
        checkMissingSize(file);
        return;
    }
    if (!file.loaded) {
        // A file of the right length that cannot be read reports the read problem, naming the file
        // as the archive shows it. A file of any other length is rejected for its length alone.
        if (file.bytes == fontDataBytes)
            report(file, package.shown(package.directory() + "/" + file.fileName) + " " +
                             (file.problem.empty() ? std::string("cannot be read") : file.problem));
        else
            report(file, std::to_string(file.bytes) + " bytes, but the engine accepts only " +
                             std::to_string(fontDataBytes) + "; it rejects the whole font");
        return;
    }
    // A result of 0 means glyphScale fits neither 48 / size nor 48 / (size x n) for any allowed n.
    // For size 24 the accepted values are 2, or 1 for n = 2.
    if (supersampleOf(file.size, file.data.glyphScale) == 0)
        report(file, "glyphScale is " + number(file.data.glyphScale) + ", but the engine's text scaling needs 48 / " +
                         std::to_string(file.size) + " = " + number(glyphScaleFor(file.size)) +
                         ", or 48 / (" + std::to_string(file.size) + " x n) for glyphs rendered n = 2 to " +
                         std::to_string(maxSupersample) + " times larger");
    const std::string expectedName = fontDataName(file.size);
    if (file.data.name != expectedName)
        report(file, "name is \"" + file.data.name + "\", expected \"" + expectedName + "\"");
    // Set before the record, page, pixel and overlap checks, which all measure against it.
    pageSize = pageSizeOf(file);
    // Codes run upward from 0 while the engine draws them, so codes it never draws are not
    // checked.
    for (int32_t code = 0; engine.drawsCode(code); ++code)
        checkRecord(file, code);
    checkPageFiles(file);
    checkPixels(file);
    checkOverlaps(file);
    summarize(file);
}

void PackageCheck::checkRecord(const PackageSize& file, int32_t code)
{
    const GlyphRecord& record = file.data.glyphs[size_t(code)];
    // An empty page name means the shader name lacks the "fonts/" prefix. A name with the prefix
    // may still be rejected by shaderNameProblem.
    if (pageNameOf(record.shaderName).empty())
        report(file, code, "shaderName", "\"" + record.shaderName + "\" does not begin with \"fonts/\"");
    else if (const std::string problem = shaderNameProblem(record.shaderName); !problem.empty())
        report(file, code, "shaderName",
               "\"" + record.shaderName + "\" " + problem + "; the engine draws its default image instead");

    const std::pair<const char*, float> coordinates[] = {
        {"s", record.s}, {"t", record.t}, {"s2", record.s2}, {"t2", record.t2}};
    bool inRange = true;
    for (const auto& [field, value] : coordinates) {
        // Written as a negation so that NaN, which fails every comparison, is reported too.
        if (!(value >= 0.0f && value <= 1.0f)) {
            report(file, code, field, number(value) + " lies outside [0, 1]");
            inRange = false;
        }
    }
    // The pixel tests need all four coordinates in range. For example, s 0.25 and s2 0.3125 on a
    // 256 page give a width of 16, which must equal imageWidth within 0.001.
    if (inRange) {
        const double left = double(record.s) * pageSize;
        const double top = double(record.t) * pageSize;
        const double width = (double(record.s2) - double(record.s)) * pageSize;
        const double height = (double(record.t2) - double(record.t)) * pageSize;
        const std::string times = " x " + std::to_string(pageSize) + " = ";
        if (!nearWhole(left))
            report(file, code, "s", "s" + times + number(left) + " is not on a pixel edge");
        if (!nearWhole(top))
            report(file, code, "t", "t" + times + number(top) + " is not on a pixel edge");
        if (std::fabs(width - record.imageWidth) > pixelTolerance)
            report(file, code, "s2",
                   "(s2 - s)" + times + number(width) + ", but imageWidth = " + std::to_string(record.imageWidth));
        if (std::fabs(height - record.imageHeight) > pixelTolerance)
            report(file, code, "t2",
                   "(t2 - t)" + times + number(height) + ", but imageHeight = " + std::to_string(record.imageHeight));
    }
    if (record.height != record.imageHeight)
        report(file, code, "height",
               std::to_string(record.height) + ", but imageHeight = " + std::to_string(record.imageHeight));
    if (record.imageWidth < 0 || record.imageHeight < 0)
        report(file, code, "imageWidth", "negative image size " + std::to_string(record.imageWidth) + " x " +
                                             std::to_string(record.imageHeight));
    if (record.glyph != 0)
        report(file, code, "glyph", std::to_string(record.glyph) + ", but the engine expects 0 in the file");
    checkMetrics(file, code);
}

// Values no glyph of these sizes comes near: read from a damaged or hostile
// file, they would stretch a preview or an atlas beyond any picture.
void PackageCheck::checkMetrics(const PackageSize& file, int32_t code)
{
    const GlyphRecord& record = file.data.glyphs[size_t(code)];
    const std::pair<const char*, int32_t> metrics[] = {
        {"height", record.height},         {"top", record.top},         {"bottom", record.bottom},
        {"pitch", record.pitch},           {"xSkip", record.xSkip},     {"imageWidth", record.imageWidth},
        {"imageHeight", record.imageHeight}};
    // Both signs are bounded, so a large negative top is caught as well as a large height.
    for (const auto& [field, value] : metrics)
        if (value > largestPlausibleMetric || value < -largestPlausibleMetric)
            report(file, code, field,
                   std::to_string(value) + " is beyond any glyph (at most " +
                       std::to_string(largestPlausibleMetric) + " in size)");
}

void PackageCheck::checkPageFiles(const PackageSize& file)
{
    // One line per page file, naming the first code that uses it, rather than
    // one line for each of the codes on a missing page.
    std::set<std::string> seen;
    for (int32_t code = 0; engine.drawsCode(code); ++code) {
        const std::string& shaderName = file.data.glyphs[size_t(code)].shaderName;
        // The set is keyed by the whole shader name, so two different names that lead to one file
        // are each checked.
        if (pageNameOf(shaderName).empty() || !seen.insert(shaderName).second)
            continue;
        if (!FontPackage::staysInside(shaderName)) {
            report(file, code, "shaderName",
                   "\"" + shaderName + "\" points outside the package; its page is not opened");
            continue;
        }
        const std::string tga = package.shown(package.pagePath(shaderName, PageFormat::tga));
        const PixelBuffer* page = package.page(shaderName);
        if (page == nullptr) {
            const std::string& problem = package.pageProblem(shaderName);
            report(file, code, "shaderName",
                   "page file " + tga + " is missing or cannot be decoded" +
                       (problem.empty() ? "" : ": it " + problem));
            continue;
        }
        // The suffix is added when the page is itself a valid square size, which means it differs
        // from the first usable page that set pageSize.
        if (!hasPageSize(*page))
            report(file, code, "shaderName",
                   "page file " + tga + " is " + std::to_string(page->width()) + " x " +
                       std::to_string(page->height()) + ", not " + squareText(pageSize) +
                       (isPageSize(page->width()) && page->width() == page->height()
                            ? " like the first page of its size"
                            : ""));
        if (!package.pageHadAlpha(shaderName))
            report(file, code, "shaderName", "page file " + tga + " has no alpha channel");

        checkDdsPage(file, code, shaderName, page);
    }
}

// A .dds page is checked against its .tga twin: DXT5 keeps alpha within 32
// levels, so more than that means it holds another page's content.
void PackageCheck::checkDdsPage(const PackageSize& file, int32_t code, const std::string& shaderName,
                                const PixelBuffer* tgaPage)
{
    // Each .dds page found is counted when .dds files lie beside the .tga pages, for the note that
    // print adds.
    if (!package.hasDdsPage(shaderName))
        return;
    const std::string dds = package.shown(package.ddsPagePath(shaderName));
    if (package.ddsBeside())
        ++ddsBeside;
    bool hadAlpha = false;
    std::string problem;
    const std::unique_ptr<PixelBuffer> decoded = package.loadDdsPage(shaderName, hadAlpha, problem);
    if (!decoded) {
        report(file, code, "shaderName",
               "page file " + dds + " cannot be decoded" + (problem.empty() ? "" : ": it " + problem));
        return;
    }
    // A decoded .dds page of another size, or one without alpha, ends its check here.
    if (!hasPageSize(*decoded) || !hadAlpha) {
        report(file, code, "shaderName", "page file " + dds + " is not a " + squareText(pageSize) + " RGBA image");
        return;
    }
    // Alpha is compared pixel by pixel, and only when the .tga page has the same size.
    if (tgaPage == nullptr || !hasPageSize(*tgaPage))
        return;
    int worst = 0;
    const uint8_t* twin = tgaPage->data();
    const uint8_t* pixels = decoded->data();
    // For example, a .tga alpha of 200 against 150 in the .dds gives 50 levels, which is above 32
    // and is reported.
    for (size_t i = 0; i < size_t(pageSize) * size_t(pageSize); ++i)
        worst = std::max(worst, std::abs(int(pixels[i * 4 + 3]) - int(twin[i * 4 + 3])));
    if (worst > dxt5AlphaTolerance)
        report(file, code, "shaderName",
               "page file " + dds + " differs from its .tga twin by " + std::to_string(worst) +
                   " alpha levels (DXT5 keeps within " + std::to_string(dxt5AlphaTolerance) + ")");
}

void PackageCheck::checkPixels(const PackageSize& file)
{
    for (int32_t code = 0; engine.drawsCode(code); ++code) {
        const GlyphRecord& record = file.data.glyphs[size_t(code)];
        // Codes with no area, and pages that are missing or of the wrong size, are skipped because
        // their faults are reported by other checks.
        if (!hasArea(record))
            continue;
        const PixelBuffer* page = package.page(record.shaderName);
        if (page == nullptr || !hasPageSize(*page))
            continue;
        const Rect rect = recordRectangle(record, pageSize, pageSize);
        if (!liesOnPage(rect, pageSize, pageSize))
            continue; // already reported as coordinates outside the page
        const uint8_t* pixels = page->data();
        bool inked = false;
        // The scan stops at the first non-zero alpha.
        for (int32_t y = rect.y; y < rect.y + rect.height && !inked; ++y)
            for (int32_t x = rect.x; x < rect.x + rect.width && !inked; ++x)
                inked = alphaAt(*page, pixels, x, y) != 0;
        if (!inked)
            report(file, code, "s, t, s2, t2",
                   "rectangle " + describeRect(rect) + " on " + pageNameOf(record.shaderName) +
                       " is all transparent");

        // Glyphs are packed with space around them, so ink right beside the
        // rectangle means the coordinates cut into a glyph.
        bool edgeInked = false;
        for (int32_t y = rect.y - 1; y <= rect.y + rect.height && !edgeInked; ++y) {
            for (int32_t x = rect.x - 1; x <= rect.x + rect.width && !edgeInked; ++x) {
                // Walks the rectangle grown by one pixel and tests only the outer ring, corners
                // included. Ring pixels that fall off the page are skipped, so a glyph touching
                // the page edge passes.
                const bool ring = y < rect.y || y >= rect.y + rect.height || x < rect.x || x >= rect.x + rect.width;
                if (ring && x >= 0 && y >= 0 && x < pageSize && y < pageSize)
                    edgeInked = alphaAt(*page, pixels, x, y) != 0;
            }
        }
        // An all-transparent rectangle is already reported above, so ink outside is reported only
        // for a rectangle that holds ink.
        if (inked && edgeInked)
            report(file, code, "s, t, s2, t2",
                   "rectangle " + describeRect(rect) + " on " + pageNameOf(record.shaderName) +
                       " has visible pixels right outside it; the coordinates cut the glyph");
    }
}

void PackageCheck::checkOverlaps(const PackageSize& file)
{
    // Codes sharing one glyph share its record, so identical rectangles are fine.
    std::map<std::string, std::vector<std::pair<int32_t, Rect>>> byPage;
    for (int32_t code = 0; engine.drawsCode(code); ++code) {
        const GlyphRecord& record = file.data.glyphs[size_t(code)];
        if (!hasArea(record))
            continue;
        const Rect rect = recordRectangle(record, pageSize, pageSize);
        if (!liesOnPage(rect, pageSize, pageSize))
            continue; // already reported as coordinates outside the page
        // Rectangles are grouped by shader name, and each code is compared only with earlier codes
        // on the same page. The first clash is reported once, against the later code.
        auto& placed = byPage[record.shaderName];
        for (const auto& [other, otherRect] : placed) {
            if (!(rect == otherRect) && intersects(rect, otherRect)) {
                report(file, code, "s, t, s2, t2",
                       "rectangle " + describeRect(rect) + " overlaps the rectangle " + describeRect(otherRect) +
                           " of code " + describeCharacter(other) + " on " + pageNameOf(record.shaderName));
                break;
            }
        }
        placed.emplace_back(code, rect);
    }
}

void PackageCheck::summarize(const PackageSize& file)
{
    SizeSummary summary;
    summary.size = file.size;
    summary.glyphScale = file.data.glyphScale;
    summary.supersample = supersampleOf(file.size, file.data.glyphScale);
    summary.pageSize = pageSize;
    std::set<std::string> pages;
    std::set<std::string> glyphs;
    // Unlike the checks above, this covers all glyphRecordCount codes, so `pages` and `glyphs`
    // also count names and rectangles of codes the engine does not draw.
    for (int32_t code = 0; code < int32_t(glyphRecordCount); ++code) {
        const GlyphRecord& record = file.data.glyphs[size_t(code)];
        pages.insert(record.shaderName);
        if (hasArea(record)) {
            ++summary.codesWithPixels;
            // A glyph is a distinct page and rectangle, so codes that share one count once.
            glyphs.insert(record.shaderName + describeRect(recordRectangle(record, pageSize, pageSize)));
        }
        // The loader takes its maxima over the codes it makes materials for.
        if (engine.drawsCode(code)) {
            summary.maxHeight = std::max(summary.maxHeight, record.height);
            summary.maxAdvance = std::max(summary.maxAdvance, record.xSkip);
        } else {
            // Overwritten for each code the engine does not draw, so the last such code decides
            // the value.
            summary.visibleLastCode = hasArea(record);
        }
    }
    summary.pages = pages.size();
    summary.glyphsWithPixels = glyphs.size();
    sizes.push_back(summary);
}

void PackageCheck::print(std::ostream& out, const CodePage* codePage) const
{
    out << "Checking " << package.label() << " as the engine loads it." << std::endl;
    for (const std::string& problem : found)
        out << "Problem: " << escapeControlBytes(problem) << std::endl;
    for (const std::string& note : notes)
        out << "Note: " << note << std::endl;
    for (const SizeSummary& summary : sizes) {
        out << fontDataFileName(summary.size) << ": " << summary.pages << (summary.pages == 1 ? " page, " : " pages, ")
            << summary.glyphsWithPixels << " glyphs with pixels (on " << summary.codesWithPixels
            << " codes), maximum height " << summary.maxHeight
            << ", maximum advance " << summary.maxAdvance << ", glyphScale " << summary.glyphScale;
        if (summary.supersample > 0)
            out << " (supersample " << summary.supersample << ")";
        out << ", pages " << squareText(summary.pageSize) << "." << std::endl;
        if (summary.visibleLastCode)
            out << "  Note: code 255 \"" << characterOf(255, codePage) << "\" (\\255)"
                << " holds a visible glyph, but " << engine.displayName() << " never draw code 255." << std::endl;
    }
    if (ddsBeside > 0)
        out << "Note: " << ddsBeside << (ddsBeside == 1 ? " .dds page lies" : " .dds pages lie")
            << " beside the .tga pages, where the engine never reads them; it reads dds/<image path>.dds (e.g. "
            << PackageLayout::doom3("english", "<name>").ddsFolder() << "/<page>.dds) and otherwise the .tga page."
            << std::endl;
    // The GUI name is the last folder of the package directory, as fontName finds it.
    if (found.empty())
        out << "No problems found." << std::endl
            << "Use it in a GUI with: font \"fonts/" << fontName(package.directory()) << "\"" << std::endl;
    else
        out << found.size() << (found.size() == 1 ? " problem" : " problems") << " found." << std::endl;
}

} // namespace glyphkiln
