#include "GameEngine.h"

#include "EngineNames.h"

namespace glyphkiln {

bool GameEngine::fromName(const std::string& name, GameEngine& engine)
{
    if (name == "doom3")
        engine = GameEngine(Kind::doom3);
    else if (name == "tdm")
        engine = GameEngine(Kind::tdm);
    else
        return false;
    return true;
}

const char* GameEngine::displayName() const
{
    return kind == Kind::tdm ? "The Dark Mod" : "Doom 3 and dhewm3";
}

int32_t GameEngine::lastDrawnCode() const
{
    // The Dark Mod gives code 255 a material as well.
    return kind == Kind::tdm ? 255 : glyphkiln::lastDrawnCode;
}

std::vector<int32_t> GameEngine::replacementSizes(int32_t size) const
{
    if (kind != Kind::tdm)
        return {};
    switch (size) {
    case 12:
        return {24, 48};
    case 24:
        return {48, 12};
    case 48:
        return {24, 12};
    default:
        return {};
    }
}

std::string GameEngine::fontLanguage(const std::string& language) const
{
    // dhewm3 reads the fonts of these languages from the English folder; in
    // The Dark Mod the language's own string table decides the folder.
    if (kind == Kind::doom3 &&
        (language == "french" || language == "german" || language == "spanish" || language == "italian"))
        return "english";
    return language;
}

} // namespace glyphkiln
