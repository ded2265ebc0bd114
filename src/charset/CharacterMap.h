#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace glyphkiln {

/// Characters placed at chosen codes 0 to 255, read from a text file, to be
/// laid over a code page: a game with its own 8-bit character set holds some
/// characters at codes no code page gives them.
///
/// One entry a line: the code (decimal, or hexadecimal after "0x"), white
/// space, then the character as "U+XXXX" or "0xXXXX" (a code point in
/// hexadecimal, as in the Unicode consortium's mapping tables) or as itself
/// in UTF-8. "#" starts a comment; blank lines are ignored.
class CharacterMap {
public:
    /// What `codePoint` answers for a code the map leaves out.
    static constexpr uint32_t unplaced = 0xFFFFFFFF;

    /// Reads the file at `path`; null, with `error` set to one "Error: " line
    /// naming the file (and the line, for a bad entry), when it cannot be read
    /// or an entry is malformed, out of range or places a code twice.
    static std::unique_ptr<CharacterMap> read(const std::string& path, std::string& error);
    /// The same for the file's content `text`; `fileName` names it in `error`.
    static std::unique_ptr<CharacterMap> parse(const std::string& text, const std::string& fileName,
                                               std::string& error);

    /// The code point placed at a code 0 to 255, or `unplaced`.
    uint32_t codePoint(int32_t code) const;
    /// The file name it was read from, as given.
    const std::string& getFileName() const { return fileName; }

private:
    CharacterMap() { codePoints.fill(unplaced); }

    bool parseLine(const std::string& line, size_t lineNumber, std::string& problem);

    std::string fileName;
    std::array<uint32_t, 256> codePoints{};
    /// The line that placed each code, 0 for none.
    std::array<size_t, 256> lines{};
};

} // namespace glyphkiln
