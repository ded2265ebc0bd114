#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace glyphkiln {

/// An inclusive range of code points.
using CodePointRange = std::pair<uint32_t, uint32_t>;

/// The characters a BFG font asks for: every character of the font, or the
/// code points of some ranges.
struct CharacterRequest {
    bool all = false;
    std::vector<CodePointRange> ranges;
};

/// The default characters: Basic Latin, Latin-1 Supplement, Latin Extended-A,
/// Greek, Cyrillic, General Punctuation and the euro sign, the languages the
/// BFG engine shipped in apart from Japanese.
CharacterRequest defaultCharacters();

/// Reads a -chars list: "all", or comma-separated code points and ranges
/// ("U+0020-U+007E", also decimal). False with `problem`, the end of an error line.
bool parseCharacterList(const std::string& text, CharacterRequest& request, std::string& problem);

/// Adds every distinct printable character of the UTF-8 text file at `path`.
/// False with `problem`, the end of an error line, for a file that cannot be
/// read or is not UTF-8 (naming the line and the byte offset in the file).
bool readCharactersFrom(const std::string& path, std::set<uint32_t>& codePoints, std::string& problem);

} // namespace glyphkiln
