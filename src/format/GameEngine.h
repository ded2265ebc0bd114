#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphkiln {

/// A game whose font loader reads these packages, with the rules in which
/// the games differ: Doom 3 and dhewm3 on one side, The Dark Mod (an id Tech 4
/// game with its own 8-bit character sets) on the other.
class GameEngine {
public:
    enum class Kind { doom3, tdm };

    /// Doom 3 and dhewm3 unless told otherwise.
    constexpr explicit GameEngine(Kind kind = Kind::doom3) : kind(kind) {}
    /// The engine named "doom3" or "tdm"; false for any other name.
    static bool fromName(const std::string& name, GameEngine& engine);

    /// How reports name it: "Doom 3 and dhewm3" or "The Dark Mod".
    const char* displayName() const;
    /// The last code it makes a material for: its loader takes its maxima over
    /// codes 0 to this one, and its renderer draws no code above it.
    int32_t lastDrawnCode() const;
    /// True for the codes 0 to `lastDrawnCode`.
    bool drawsCode(int32_t code) const { return code >= 0 && code <= lastDrawnCode(); }
    /// The sizes it loads, in the order it tries them, when a font lacks `size`;
    /// empty when a missing size makes it reject the font.
    std::vector<int32_t> replacementSizes(int32_t size) const;
    /// The folder below fonts/ that it reads a language's fonts from.
    std::string fontLanguage(const std::string& language) const;
    /// The largest text scale it draws with the 12-point file.
    constexpr float smallLimit() const { return kind == Kind::tdm ? 0.15f : 0.3f; }
    /// The largest text scale it draws with the 24-point file; larger ones use the 48.
    constexpr float mediumLimit() const { return kind == Kind::tdm ? 0.3f : 0.6f; }

private:
    Kind kind;
};

} // namespace glyphkiln
