#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace glyphkiln {

class CharacterMap;

/// The Unicode code points of the 256 character codes of a single-byte code
/// page, as glibc's iconv converts them (from tables generated from it, so
/// that every platform gives the same codes).
class CodePage {
public:
    /// What `codePoint` answers for a code that the code page leaves undefined.
    static constexpr uint32_t undefined = 0xFFFFFFFF;
    /// The name of Latin-1, whose codes are the first 256 code points: the
    /// codes of a package made without a code page.
    static constexpr const char* latin1Name = "ISO-8859-1";

    /// The table of the code page that iconv knows as `name` (in any case);
    /// null when iconv does not know it or it is not a single-byte encoding.
    static std::unique_ptr<CodePage> open(const std::string& name);

    /// The code point of a character code 0 to 255, or `undefined`.
    uint32_t codePoint(int32_t code) const;
    /// The character code that holds a code point (the lowest, when several
    /// do); -1 when the code page has none.
    int32_t code(uint32_t codePoint) const;
    /// The name the code page was opened with, and " with <file>" once a
    /// character map was laid over it.
    const std::string& getName() const { return name; }

    /// Lays `map` over the code page: each code the map places holds the
    /// map's character instead; the other codes keep theirs.
    void place(const CharacterMap& map);

private:
    CodePage() = default;

    std::string name;
    std::array<uint32_t, 256> codePoints{};
};

} // namespace glyphkiln
