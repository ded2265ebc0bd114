#pragma once

#include "package/FontPackage.h"
#include "format/Color.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace glyphkiln {

/// What the preview shows and how.
struct PreviewOptions {
    std::string text;                   ///< the text in the package's codes; "\n" starts a new line
    std::vector<float> scales;          ///< one strip per text scale
    bool labelled = true;               ///< each strip gets a line naming its scale and file
    Color color{255, 255, 255, 255};    ///< text colour
    Color background{30, 30, 30, 255};  ///< canvas colour
    int32_t width = 0;                  ///< canvas width; 0 fits the widest strip
    float smallLimit = 0.3f;            ///< largest scale that uses the 12 file
    float mediumLimit = 0.6f;           ///< largest scale that uses the 24 file
};

/// Renders text as the engine's GUI renderer draws it, one strip per scale,
/// and writes the picture as a PNG file.
class PreviewPicture {
public:
    /// Space around the picture and between strips, in pixels.
    static constexpr int32_t margin = 8;

    /// A preview of `package` with `options`.
    PreviewPicture(FontPackage& package, PreviewOptions options);
    /// Draws and writes the picture; prints what it did on `out` and why it
    /// failed on `err`. False when a needed file is not loaded or the PNG could not be written.
    bool write(const std::string& path, std::ostream& out, std::ostream& err);

private:
    std::string label(float scale) const;

    FontPackage& package;
    PreviewOptions options;
};

} // namespace glyphkiln
