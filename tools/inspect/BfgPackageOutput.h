#pragma once

#include "package/BfgFontPackage.h"
#include "format/Color.h"

#include <ostream>
#include <string>
#include <vector>

namespace glyphkiln {

/// Prints every glyph of a BFG font as an aligned table: code point,
/// character and metrics. False when the font file is not loaded.
bool printBfgTable(const BfgFontPackage& package, std::ostream& out);

/// Prints the whole BFG font (header, glyphs, texture) as one JSON document.
/// False when the font file is not loaded.
bool printBfgJson(const BfgFontPackage& package, std::ostream& out);

/// What a BFG preview shows.
struct BfgPreviewOptions {
    std::string text;            ///< UTF-8; "\n" starts a new line
    std::vector<float> scales;   ///< one strip per text scale (48 points is scale 1)
    Color color{255, 255, 255, 255};
    Color background{30, 30, 30, 255};
    int32_t width = 0;           ///< canvas width; 0 fits the widest strip
};

/// Draws the text as the BFG engine draws it (a quad at x + left·s, y − top·s
/// of width·s × height·s from the baseline y, the pen advancing xSkip·s,
/// missing characters as "*", lines ascender·1.15·s apart) and writes a PNG.
/// False, with an `Error:` line on `err`, when the font or texture is not
/// loaded or the PNG cannot be written.
bool writeBfgPreview(const BfgFontPackage& package, const BfgPreviewOptions& options, const std::string& path,
                     std::ostream& out, std::ostream& err);

} // namespace glyphkiln
