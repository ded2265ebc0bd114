#include "OptionChecks.h"

#include "../format/EngineNames.h"
#include "../format/GameEngine.h"
#include "../image/ImageFile.h"
#include "../image/ImageLibrary.h"
#include "../storage/Destination.h"

#include <algorithm>
#include <ostream>
#include <set>

namespace glyphkiln {

namespace {

// A name given with -name is used as it is, so it must be one the engine can
// read back; the default name is made so.
Outcome checkName(const std::string& name)
{
    if (name.empty())
        return Outcome::done();
    if (!isEngineName(name))
        return Outcome::failed("Error: The font name \"" + name + "\" may only hold letters, digits and \"_\".");
    if (containsFontsWord(name))
        return Outcome::failed("Error: The font name \"" + name +
                               "\" may not contain \"fonts\", which the engine's font lookup rewrites.");
    return Outcome::done();
}

// The checks of where the package goes.
Outcome checkPlacement(const ConverterOptions& options, std::ostream& err)
{
    if (options.modDir && options.pk4)
        return Outcome::failed("Error: Choose one of -modDir and -pk4.");
    if (options.languageGiven && !options.modDir && !options.pk4)
        err << "Warning: -language is used only with -modDir or -pk4." << std::endl;
    if (GameEngine().fontLanguage(options.language) != options.language)
        err << "Warning: The engine loads fonts for \"" << options.language << "\" from fonts/english." << std::endl;
    if (Outcome named = checkName(options.name); !named)
        return named;
    if (!isEngineName(options.language))
        return Outcome::failed("Error: The language \"" + options.language +
                               "\" may only hold letters, digits and \"_\".");
    if (options.pk4) {
        const std::string problem = Destination::archiveProblem(*options.pk4);
        if (!problem.empty())
            return Outcome::failed("Error: " + problem);
    }
    return Outcome::done();
}

// A BFG font has one texture, written as tga or png.
Outcome checkBfgTexture(const ConverterOptions& options)
{
    for (const PageFormat& format : options.textureFormats)
        if (format != options.textureFormats.front() || (format != PageFormat::tga && format != PageFormat::png))
            return Outcome::failed("Error: -target bfg writes one texture, tga or png, not \"" + format.extension() +
                                   "\".");
    return Outcome::done();
}

Outcome checkTextureFormats(const ConverterOptions& options)
{
    std::set<std::string> checked;
    for (const PageFormat& format : options.textureFormats) {
        if (!checked.insert(format.extension()).second || canWriteImageFormat(format))
            continue;
        return Outcome::failed("Error: Unable to write texture pages in the format \"" + format.extension() + "\".",
                               startImageLibrary() ? ""
                                                   : "Note: formats other than tga, dds and png need the image library "
                                                     "(DevIL), which this system lacks (the Windows programs have none).");
    }
    return Outcome::done();
}

// The engine loads every page as .tga when precompressed textures are off (a
// setting players change) or the card lacks S3TC, and then draws its default
// image for a page that has only a .dds file: a .dds page never goes alone.
void completeTextureFormats(ConverterOptions& options, std::ostream& err)
{
    if (!options.writes(PageFormat::dds) || options.writes(PageFormat::tga))
        return;
    err << "Warning: The engine needs the .tga page beside each .dds page; writing both." << std::endl;
    options.textureFormats.insert(options.textureFormats.begin(), PageFormat::tga);
}

} // namespace

Outcome completeOptions(ConverterOptions& options, std::ostream& err)
{
    if (Outcome placed = checkPlacement(options, err); !placed)
        return placed;
    if (options.target == Target::bfg)
        return checkBfgTexture(options);
    if (Outcome writable = checkTextureFormats(options); !writable)
        return writable;
    completeTextureFormats(options, err);
    std::sort(options.sizes.begin(), options.sizes.end());
    return Outcome::done();
}

} // namespace glyphkiln
