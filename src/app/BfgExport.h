#pragma once

#include "ConverterOptions.h"
#include "Outcome.h"
#include "../bfg/BfgPackage.h"
#include "../bfg/GlyphRendering.h"
#include "../glyph/FontFace.h"
#include "../storage/Destination.h"
#include "../storage/StagedFile.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace glyphkiln {

/// The run that writes a Doom 3 BFG font: chooses the characters, renders
/// their glyphs at 48 points on every core, packs them into one texture and
/// puts 48.dat and the texture in place through the run's destination.
class BfgExport {
public:
    /// `face` is the font the options name, opened; `destination` is where the
    /// font goes, not yet open.
    BfgExport(const ConverterOptions& options, FontFace& face, Destination& destination, std::ostream& out,
              std::ostream& err);

    /// Writes the font; false after printing why it failed.
    bool run();

private:
    Outcome chooseCharacters(std::vector<uint32_t>& codePoints);
    Outcome addCharacterFiles(std::vector<uint32_t>& requested) const;
    Outcome render(const std::vector<uint32_t>& codePoints);
    std::vector<const RenderedCharacter*> keptCharacters() const;
    Outcome build(const std::vector<const RenderedCharacter*>& kept);
    Outcome stage(std::vector<StagedFile>& staged);
    Outcome commit(std::vector<StagedFile>& staged);
    void warnMissing(const std::vector<uint32_t>& missing) const;
    const PageFormat& textureFormat() const { return options.textureFormats.front(); }

    const ConverterOptions& options;
    FontFace& face;
    Destination& destination;
    std::ostream& out;
    std::ostream& err;
    CharacterRendering rendering;
    std::optional<BfgPackage> package;
};

} // namespace glyphkiln
