#pragma once

namespace glyphkiln {

/// How a glyph's x offset is built into its image and record.
enum class XOffsetFix {
    none = 0,  ///< nothing is changed
    glyph = 1, ///< blank columns for a positive x offset only
    font = 2,  ///< the whole font shifted right by the font x offset
};

} // namespace glyphkiln
