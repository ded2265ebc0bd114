#pragma once

#include "ConverterOptions.h"
#include "ProgressLine.h"
#include "../format/Rect.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace glyphkiln {

/// What makes a size big, said once all its glyphs are placed and before its
/// pages are drawn: glyphs too large for the run's pages, which get blank pages
/// of their own, and pages that will take much room.
class SizeNotes {
public:
    /// Counts a glyph too large for the run's pages and the page size that would hold it.
    void noteOversized(const Rect& bounds);
    /// Prints the notes of a size of `pageCount` pages on `err`, the progress line erased first.
    void print(std::ostream& err, ProgressLine& progress, int32_t size, const ConverterOptions& options,
               size_t pageCount) const;

private:
    int32_t oversizedGlyphs = 0;
    /// The smallest page size that holds every oversized glyph; 0 when there is none.
    int32_t pageSizeForOversized = 0;
};

} // namespace glyphkiln
