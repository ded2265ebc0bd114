#pragma once

#include "ConverterOptions.h"
#include "Outcome.h"
#include "../charset/CodePage.h"
#include "../glyph/FontEngine.h"
#include "../glyph/FontFace.h"

#include <iosfwd>
#include <memory>

namespace glyphkiln {

/// Builds the code page that -codePage names, Latin-1 without it, and lays the
/// -charMap file over it; leaves `codePage` null without either option.
Outcome openCodePage(const ConverterOptions& options, std::unique_ptr<CodePage>& codePage);

/// Starts FreeType and opens the font file into `face`.
Outcome openFont(FontEngine& engine, const std::string& fontFileName, std::unique_ptr<FontFace>& face);

/// Hands the code page to the face, which then looks codes up in its Unicode
/// charmap, and warns on `err` when only code 255 holds a character, which some
/// engines never draw.
Outcome applyCodePage(FontFace& face, std::unique_ptr<CodePage> codePage, const ConverterOptions& options,
                      std::ostream& err);

/// The options with their name: the one given, or else the face's family name
/// cut so that every page name of the run fits the engine's shader names.
ConverterOptions withFontName(ConverterOptions options, const FontFace& face);

} // namespace glyphkiln
