/*
 * Collects a size's notes while glyphs are placed and prints them before pages are drawn. The
 * progress line is erased first so that each note starts on a clean line.
 */
#include "SizeNotes.h"

#include "../atlas/TexturePage.h"
#include "../image/ImageFile.h"

#include <algorithm>
#include <iterator>
#include <ostream>

namespace glyphkiln {

void SizeNotes::noteOversized(const Rect& bounds)
{
    // The first side in pageSizes whose blank page holds the glyph is taken.
    const auto fits = std::find_if(std::begin(pageSizes), std::end(pageSizes),
                                   [&](int32_t side) { return TexturePage::fitsBlankPage(bounds, side); });
    // Once a glyph fits no listed side, the value stays 0, since no size holds them all. Otherwise
    // the largest side needed is kept, so glyphs needing 2048 and 4096 give 4096.
    if (oversizedGlyphs == 0 || pageSizeForOversized > 0)
        pageSizeForOversized = fits == std::end(pageSizes) ? 0 : std::max(pageSizeForOversized, *fits);
    ++oversizedGlyphs;
}

void SizeNotes::print(std::ostream& err, ProgressLine& progress, int32_t size, const ConverterOptions& options,
                      size_t pageCount) const
{
    if (oversizedGlyphs > 0) {
        progress.erase();
        err << "Note: " << oversizedGlyphs << (oversizedGlyphs == 1 ? " glyph of " : " glyphs of ") << size
            << (oversizedGlyphs == 1 ? " points does" : " points do") << " not fit a " << options.pageSize
            << "-pixel page";
        if (pageSizeForOversized > 0)
            err << "; -pageSize " << pageSizeForOversized << (oversizedGlyphs == 1 ? " holds it" : " holds them");
        err << "." << std::endl;
    }
    const size_t megabyte = 1 << 20;
    size_t bytes = 0;
    for (const PageFormat& format : options.textureFormats)
        bytes += pageFileBytes(format, options.pageSize) * pageCount;
    // The bytes are summed over every format written, and only more than 256 MB is noted, rounded
    // to the nearest megabyte.
    if (bytes > 256 * megabyte) {
        progress.erase();
        err << "Note: " << size << " points will write about " << (bytes + megabyte / 2) / megabyte
            << " MB of pages." << std::endl;
    }
}

} // namespace glyphkiln
