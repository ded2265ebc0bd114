#include "OutputPlace.h"

#include "BfgExport.h"
#include "StopCheck.h"
#include "../format/EngineNames.h"

#include <algorithm>
#include <cerrno>
#include <ostream>

namespace glyphkiln {

namespace {

// In a plain folder the .dds pages lie beside the .tga pages, where the engine
// never looks for them; said once, with the path it reads instead.
void warnDdsBeside(const ConverterOptions& options, std::ostream& err)
{
    if (!options.writes(PageFormat::dds))
        return;
    const int32_t smallest = *std::min_element(options.sizes.begin(), options.sizes.end());
    err << "Warning: The engine reads .dds pages only from dds/<image path>.dds, such as dds/fonts/" << options.language
        << "/" << options.name << "/" << pageName(options.name, 0, smallest)
        << ".dds, never beside the .tga pages; -modDir or -pk4 put them there." << std::endl;
}

} // namespace

Destination chooseDestination(const ConverterOptions& options, std::ostream& err)
{
    if (options.target == Target::bfg) {
        if (options.modDir)
            return Destination::modFolderAt(*options.modDir, BfgExport::fontFolder(options.name));
        if (options.pk4)
            return Destination::archiveAt(*options.pk4, BfgExport::fontFolder(options.name));
        return Destination::folder(options.name);
    }
    if (options.modDir)
        return Destination::modFolder(*options.modDir, options.language, options.name);
    if (options.pk4)
        return Destination::archive(*options.pk4, options.language, options.name);
    warnDdsBeside(options, err);
    return Destination::folder(options.name);
}

Outcome openDestination(Destination& destination, bool ddsPages, std::ostream& out)
{
    errno = 0;
    const bool opened = destination.open(ddsPages, [&] {
        out << "Waiting for another run to finish writing to \"" << destination.place() << "\"." << std::endl;
    });
    if (Outcome going = stopCheck(); !going)
        return going;
    if (!opened)
        return Outcome::failed("Error: " + destination.problem(), systemNote());
    return Outcome::done();
}

} // namespace glyphkiln
