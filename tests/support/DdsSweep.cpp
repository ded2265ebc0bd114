// Measures the DDS pages the converter writes against its TGA pages over many
// fonts and sizes: the largest level-0 alpha difference, the mean error of all
// levels against a box filter of the page, and the worst single level. Prints
// one line per case with its worst page, then the worst of all, and ends with
// status 1 when any case misses the quality target. Not a test: it takes
// seconds (--bound: a minute) and exists to find the fonts and sizes that a
// test should hold.
//
// With --bound it also finds, for the small levels (16 × 16 down to 2 × 2),
// the least error any DXT5 encoding of them can have, by trying every pair of
// endpoints on every block; their sum over the level count is a floor for the
// mean of all levels. A case whose floors already miss the target is marked
// "MISSED, unreachable": no encoder can meet it there.
//
// dds_sweep [--bound]                          the built-in fonts and sizes
// dds_sweep [--bound] <font> <size>...         one font at the given sizes
#include "DdsDecoder.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace glyphkiln::test {
namespace {

struct SweepCase {
    std::string font;
    std::vector<int> sizes;
};

// Scalable fonts of each outline format at every size a user may pick, and
// bitmap fonts at their own sizes (they have no others), whose alpha is only 0
// and 255.
std::vector<SweepCase> builtInCases()
{
    const std::vector<int> sizes = {12, 24, 48, 96, 192};
    const std::string fonts = "/usr/share/fonts/";
    return {{fonts + "truetype/dejavu/DejaVuSans.ttf", sizes},
            {fonts + "truetype/dejavu/DejaVuSerif.ttf", sizes},
            {fonts + "truetype/dejavu/DejaVuSansMono-Bold.ttf", sizes},
            {fonts + "type1/urw-base35/NimbusRoman-Regular.t1", sizes},
            {fonts + "type1/urw-base35/NimbusSans-Regular.t1", sizes},
            {fonts + "type1/urw-base35/URWBookman-LightItalic.t1", sizes},
            {fonts + "type1/urw-base35/Z003-MediumItalic.t1", sizes},
            {fonts + "opentype/urw-base35/C059-Roman.otf", sizes},
            {fonts + "opentype/urw-base35/StandardSymbolsPS.otf", sizes},
            {fonts + "opentype/cantarell/Cantarell-Thin.otf", sizes},
            {fonts + "truetype/inconsolata/Inconsolata.otf", sizes},
            {fonts + "X11/misc/6x13-ISO8859-1.pcf.gz", {13}},
            {fonts + "X11/misc/10x20-ISO8859-1.pcf.gz", {20}}};
}

// The least mean error any DXT5 encoding can have at each of the levels of
// 16 × 16 down to 2 × 2 texels of a page (levels 4 to 7 of a 256-texel page).
std::vector<double> smallLevelBounds(const DecodedImage& page)
{
    std::vector<double> bounds;
    for (const std::vector<int>& level : boxFilteredAlpha(page))
        if (level.size() <= 16 * 16 && level.size() >= 2 * 2)
            bounds.push_back(leastLevelError(level));
    return bounds;
}

// The worst figures of the pages of one run, and where they were found.
struct Worst {
    int level0 = 0;
    double meanOfLevels = 0;
    double level = 0;
    size_t levelIndex = 0;
    std::string levelPage;
    std::vector<double> levelsOfWorstMean;
    int pages = 0;
    // With --bound: the least any encoding reaches on the worst page, for
    // one small level and for the mean of all levels.
    double levelBound = 0;
    double meanBound = 0;

    bool meetsTarget() const
    {
        return level0 <= worstLevel0Allowed && meanOfLevels <= meanOfLevelsAllowed && level <= worstLevelAllowed;
    }

    bool reachable() const { return levelBound <= worstLevelAllowed && meanBound <= meanOfLevelsAllowed; }

    void addBounds(const std::vector<double>& bounds, size_t levelCount)
    {
        double mean = 0;
        for (const double bound : bounds) {
            levelBound = std::max(levelBound, bound);
            mean += bound / double(levelCount);
        }
        meanBound = std::max(meanBound, mean);
    }

    void add(const MipErrors& errors, const std::string& page)
    {
        ++pages;
        level0 = std::max(level0, errors.worstAtLevel0);
        if (errors.meanOfLevels >= meanOfLevels) {
            meanOfLevels = errors.meanOfLevels;
            levelsOfWorstMean = errors.meanError;
        }
        for (size_t i = 0; i < errors.meanError.size(); ++i)
            if (errors.meanError[i] > level) {
                level = errors.meanError[i];
                levelIndex = i;
                levelPage = page;
            }
    }

    void merge(const Worst& other)
    {
        pages += other.pages;
        level0 = std::max(level0, other.level0);
        if (other.meanOfLevels >= meanOfLevels) {
            meanOfLevels = other.meanOfLevels;
            levelsOfWorstMean = other.levelsOfWorstMean;
        }
        levelBound = std::max(levelBound, other.levelBound);
        meanBound = std::max(meanBound, other.meanBound);
        if (other.level > level) {
            level = other.level;
            levelIndex = other.levelIndex;
            levelPage = other.levelPage;
        }
    }
};

std::string baseName(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

// Converts one size into tga and dds pages and measures every page; false
// when the run fails or a page cannot be read.
bool measure(const std::string& font, int size, bool bound, Worst& worst)
{
    const TemporaryDirectory work;
    const RunResult run = runConverter({relativePath(font, work.path()), "-size", std::to_string(size), "-name",
                                        "sweep", "-textureFormat", "tga", "-textureFormat", "dds",
                                        "-noXOffsetWarnings"},
                                       work.path());
    if (run.exitStatus != 0) {
        std::fprintf(stderr, "Error: %s at %d points: %s", font.c_str(), size, run.err.c_str());
        return false;
    }
    for (int page = 0;; ++page) {
        const std::string base = work / ("sweep/sweep_" + std::to_string(page) + "_" + std::to_string(size));
        if (!exists(base + ".tga"))
            return page > 0;
        const DecodedImage tga = decodeImage(base + ".tga");
        const DdsImage dds = decodeDds(readFile(base + ".dds"));
        if (!tga.loaded || !dds.loaded) {
            std::fprintf(stderr, "Error: cannot read page %d of %s at %d points.\n", page, font.c_str(), size);
            return false;
        }
        worst.add(compareWithBoxFilter(dds, tga), "page " + std::to_string(page));
        if (bound)
            worst.addBounds(smallLevelBounds(tga), dds.levels.size());
    }
}

void print(const std::string& label, const Worst& worst, bool bound)
{
    std::printf("%-36s %5d %7d %8.3f %8.3f  level %zu %-8s", label.c_str(), worst.pages, worst.level0,
                worst.meanOfLevels, worst.level, worst.levelIndex, worst.levelPage.c_str());
    if (bound)
        std::printf(" %8.3f %8.3f", worst.meanBound, worst.levelBound);
    std::printf(" %s\n", worst.meetsTarget() ? "ok" : bound && !worst.reachable() ? "MISSED, unreachable" : "MISSED");
}

int sweep(const std::vector<SweepCase>& cases, bool bound)
{
    std::printf("%-36s %5s %7s %8s %8s  (worst level, page)%s\n", "font, size", "pages", "level0", "mean", "level",
                bound ? "  least mean, level of 16 x 16 to 2 x 2" : "");
    Worst all;
    std::string worstMeanCase;
    bool complete = true;
    for (const SweepCase& sweepCase : cases) {
        if (!exists(sweepCase.font)) {
            std::fprintf(stderr, "Warning: %s is not installed; skipped.\n", sweepCase.font.c_str());
            continue;
        }
        for (const int size : sweepCase.sizes) {
            Worst worst;
            complete &= measure(sweepCase.font, size, bound, worst);
            const std::string label = baseName(sweepCase.font) + " " + std::to_string(size);
            print(label, worst, bound);
            if (worst.meanOfLevels >= all.meanOfLevels)
                worstMeanCase = label;
            all.merge(worst);
        }
    }
    print("worst of all", all, bound);
    std::printf("levels of the worst mean (%s):", worstMeanCase.c_str());
    for (const double level : all.levelsOfWorstMean)
        std::printf(" %.3f", level);
    std::printf("\n");
    return complete && all.meetsTarget() ? 0 : 1;
}

} // namespace
} // namespace glyphkiln::test

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool bound = !arguments.empty() && arguments[0] == "--bound";
    if (bound)
        arguments.erase(arguments.begin());
    if (arguments.size() == 1) {
        std::fprintf(stderr, "Usage: dds_sweep [--bound] [<font> <size>...]\n");
        return 2;
    }
    if (arguments.empty())
        return glyphkiln::test::sweep(glyphkiln::test::builtInCases(), bound);
    glyphkiln::test::SweepCase one{arguments[0], {}};
    for (size_t i = 1; i < arguments.size(); ++i)
        one.sizes.push_back(std::atoi(arguments[i].c_str()));
    return glyphkiln::test::sweep({one}, bound);
}
