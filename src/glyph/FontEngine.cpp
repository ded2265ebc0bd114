/*
 * Starts FreeType on first need and opens faces through it, keeping each call's error code for the
 * caller.
 */
#include "FontEngine.h"

namespace glyphkiln {

FontEngine::~FontEngine()
{
    if (started)
        FT_Done_FreeType(library);
}

bool FontEngine::start()
{
    if (started)
        return true;
    error = FT_Init_FreeType(&library);
    started = error == 0;
    return started;
}

std::unique_ptr<FontFace> FontEngine::openFace(std::string path)
{
    if (!started)
        start();
    if (!started)
        return nullptr;
    auto face = std::make_unique<FontFace>(library, path);
    // The face's error becomes the engine's, so getError explains a null result.
    error = face->getError();
    if (error != 0)
        return nullptr;
    return face;
}

} // namespace glyphkiln
