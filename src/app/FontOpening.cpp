/*
 * Opens a run's inputs in the order the caller needs them. First comes the code page, with an
 * optional character map laid over it. Then the engine opens the font face, the code page is
 * handed to that face, and a default font name is taken from the face when none was given. Each
 * step reports through an Outcome rather than printing, except the code-255 warning, which goes to
 * the given stream.
 */
#include "FontOpening.h"

#include "../charset/CharacterMap.h"
#include "../charset/CharacterText.h"
#include "../format/BfgFontFile.h"
#include "../format/EngineNames.h"

#include <algorithm>
#include <ostream>

namespace glyphkiln {

Outcome openCodePage(const ConverterOptions& options, std::unique_ptr<CodePage>& codePage)
{
    // With neither option the step succeeds and leaves codePage as the caller had it.
    if (!options.codePageName && !options.charMapFile)
        return Outcome::done();
    // A -charMap without -codePage still needs a base page, so the map is laid over Latin-1.
    const std::string name = options.codePageName.value_or(CodePage::latin1Name);
    codePage = CodePage::open(name);
    if (!codePage)
        return Outcome::failed("Error: Unknown or multi-byte code page \"" + name + "\".");
    if (!options.charMapFile)
        return Outcome::done();
    std::string error;
    const std::unique_ptr<CharacterMap> map = CharacterMap::read(*options.charMapFile, error);
    if (!map)
        return Outcome::failed(error);
    // The map's entries are placed on the opened page, and the map itself is freed on return.
    codePage->place(*map);
    return Outcome::done();
}

Outcome openFont(FontEngine& engine, const std::string& fontFileName, std::unique_ptr<FontFace>& face)
{
    if (!engine.start())
        return Outcome::failed("Error: Unable to load the FreeType font engine.");
    face = engine.openFace(fontFileName);
    if (face)
        return Outcome::done();
    return Outcome::failed("Error: Unable to load font " + fontFileName,
                           "Note: FreeType says: " + engine.errorText() + ".");
}

Outcome applyCodePage(FontFace& face, std::unique_ptr<CodePage> codePage, const ConverterOptions& options,
                      std::ostream& err)
{
    // This is read before setCodePage below moves the page into the face, since codePage is empty
    // after that move.
    const uint32_t last = codePage->codePoint(255);
    // The warning applies only when code 255 holds a printable character whose reverse lookup
    // gives 255 and no other code.
    const bool onlyAtLastCode = isPrintableCodePoint(last) && codePage->code(last) == 255;
    if (!face.setCodePage(std::move(codePage)))
        return Outcome::failed(std::string("Error: The font has no Unicode character map, which ") +
                               (options.codePageName ? "-codePage" : "-charMap") + " needs.");
    if (onlyAtLastCode)
        err << "Warning: character code 255 (\"" << toUtf8(last)
            << "\"): Doom 3 and dhewm3 never draw code 255; The Dark Mod does. -charMap can place it at another code."
            << std::endl;
    return Outcome::done();
}

ConverterOptions withFontName(ConverterOptions options, const FontFace& face)
{
    if (!options.name.empty())
        return options;
    // BFG fonts use one fixed point size. Otherwise the largest of the sizes sets the limit, since
    // it has the most digits in page names; sizes 12 and 48 give 48. The sizes must not be empty,
    // as max_element's result is dereferenced.
    const int32_t largestSize = options.target == Target::bfg
                                    ? bfgLayout::pointSize
                                    : *std::max_element(options.sizes.begin(), options.sizes.end());
    options.name = face.getDefaultFontName(longestDefaultName(largestSize));
    return options;
}

} // namespace glyphkiln
