/*
 * Picks where a run's package is written and opens it. chooseDestination maps the -modDir, -pk4
 * and plain-folder cases to a Destination over the target's layout. openDestination, called once,
 * then makes its folders and takes its lock.
 */
#include "OutputPlace.h"

#include "StopCheck.h"
#include "../format/EngineNames.h"
#include "../format/PackageLayout.h"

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
    // The example path uses page index 0 of the smallest size, so the sizes must not be empty.
    const int32_t smallest = *std::min_element(options.sizes.begin(), options.sizes.end());
    err << "Warning: The engine reads .dds pages only from dds/<image path>.dds, such as "
        << PackageLayout::doom3(options.language, options.name).ddsFolder() << "/" << pageName(options.name, 0, smallest)
        << ".dds, never beside the .tga pages; -modDir or -pk4 put them there." << std::endl;
}

} // namespace

Destination chooseDestination(const ConverterOptions& options, std::ostream& err)
{
    const bool bfg = options.target == Target::bfg;
    const PackageLayout layout =
        bfg ? PackageLayout::bfg(options.name) : PackageLayout::doom3(options.language, options.name);
    // -modDir is tested first; completeOptions already rejects giving both options.
    if (options.modDir)
        return Destination::modFolder(*options.modDir, layout);
    if (options.pk4)
        return Destination::archive(*options.pk4, layout);
    if (!bfg)
        warnDdsBeside(options, err);
    return Destination::folder(options.name);
}

Outcome openDestination(Destination& destination, bool ddsPages, std::ostream& out)
{
    // errno is cleared so that systemNote reports only a reason the open itself left.
    errno = 0;
    const bool opened = destination.open(ddsPages, [&] {
        out << "Waiting for another run to finish writing to \"" << destination.place() << "\"." << std::endl;
    });
    // A stop signal can end the lock wait, and it takes precedence over the open's own failure, so
    // the error names the signal.
    if (Outcome going = stopCheck(); !going)
        return going;
    if (!opened)
        return Outcome::failed("Error: " + destination.problem(), systemNote());
    return Outcome::done();
}

} // namespace glyphkiln
