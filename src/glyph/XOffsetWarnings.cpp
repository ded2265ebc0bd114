/*
 * Surveys the face's x offsets, then reports at most one message chosen by the fix type: a warning
 * on `err` when offsets stay unfixed, or the font's pixel shift on `out`. The survey's result is
 * returned on every path.
 */
#include "XOffsetWarnings.h"

#include <ostream>

namespace glyphkiln {

namespace {
// Only printed as the surveyed total in the warnings below.
const int surveyedCodes = 256;
}

bool warnXOffsets(FontFace& face, XOffsetFix fixType, bool noXOffsetWarnings, std::ostream& out,
                  std::ostream& err)
{
    // The survey runs before any early return, so the offset counts are current and its load
    // result is never lost.
    const bool result = face.surveyXOffsets(err);
    if (noXOffsetWarnings)
        return result;
    const int32_t total = face.getPositiveXOffsetCount() + face.getNegativeXOffsetCount();
    if (total <= 0)
        return result;

    if (fixType == XOffsetFix::none) {
        err << "Warning: " << total << " out of " << surveyedCodes
            << " characters have a modified x offset. "
               "Export with the \"-xOffsetFixType\" switch to fix this font or "
               "the glyphs that use this feature. The default Doom 3 font renderer "
               "will render this exported data very poorly. "
               "Export will continue without fixing the font."
            << std::endl;
    } else if (fixType == XOffsetFix::glyph && face.getNegativeXOffsetCount() >= 1) {
        err << "Warning: " << face.getNegativeXOffsetCount() << " out of " << surveyedCodes
            << " characters have a negative x offset. "
               "Export with the \"-xOffsetFixType font\" switch to automatically "
               "account for this (font will then be offset on the x axis). "
               "This operation will continue to export without fixing the font "
               "(only the glyphs will be fixed that make use of the negative x "
               "offset, though they still will not render perfectly)."
            << std::endl;
    } else {
        // Reached for any other fix type, and for the glyph fix when no offset is negative.
        out << "This font will be offset by " << face.getMaxNegativeXOffset() << " pixels." << std::endl;
    }
    return result;
}

} // namespace glyphkiln
