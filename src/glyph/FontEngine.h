#pragma once

#include "FontFace.h"
#include "FreeTypeStatus.h"

#include <memory>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace glyphkiln {

/// The started FreeType engine.
class FontEngine : public FreeTypeStatus {
public:
    FontEngine() = default;
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;
    /// Shuts the engine down if it was started.
    ~FontEngine();

    /// Starts the engine once; later calls succeed without an engine call.
    bool start();
    /// Opens face 0 of the font file, starting the engine if needed; null on failure.
    std::unique_ptr<FontFace> openFace(std::string path);

private:
    FT_Library library = nullptr;
    bool started = false;
};

} // namespace glyphkiln
