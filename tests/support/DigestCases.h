#pragma once

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace glyphkiln::test {

/// One package of the recorded digests (fixtures/package-digests.txt, written
/// by build/tests/record_digests): the
/// font and the converter's options that make it.
struct DigestCase {
    std::string label;
    std::string font;
    std::vector<std::string> options;
};

/// The recorded packages. `root` comes before the system fonts' paths ("" on
/// Linux, "Z:" for Wine's view of the same files).
inline std::vector<DigestCase> digestCases(const std::string& root, const std::string& fixtures)
{
    const std::string dejaVuSans = root + "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return {
        {"default", dejaVuSans, {}},
        {"large", dejaVuSans, {"-size", "96", "-size", "192"}},
        {"type1", root + "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", {}},
        {"formats", dejaVuSans, {"-size", "24", "-textureFormat", "tga", "-textureFormat", "dds"}},
        {"png", dejaVuSans, {"-size", "12", "-textureFormat", "png"}},
        {"none", dejaVuSans, {"-size", "30", "-xOffsetFix", "none"}},
        {"glyph", root + "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", {"-size", "20", "-xOffsetFix", "glyph"}},
        {"pcf", root + "/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz", {"-size", "13"}},
        {"bdf", fixtures + "/tiny.bdf", {"-size", "8", "-xOffsetFix", "glyph"}},
        {"codepage", dejaVuSans, {"-size", "16", "-codePage", "CP1251", "-name", "ru"}},
        {"oversized", dejaVuSans, {"-size", "260", "-noXOffsetWarnings"}},
    };
}

/// The fixture's file, and the key of its line that names the versions of the
/// packages the digests were made with: "made-with <package> <version>, ...".
inline const char* const digestFixtureName = "package-digests.txt";
inline const char* const madeWithKey = "made-with";

/// The fixture's lines "<key> <rest>" as {key, rest}, comments aside.
inline std::vector<std::pair<std::string, std::string>> digestFixtureLines(const std::string& fixtures)
{
    std::vector<std::pair<std::string, std::string>> lines;
    std::ifstream in(fixtures + "/" + digestFixtureName);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t space = line.find(' ');
        lines.emplace_back(line.substr(0, space), line.substr(space + 1));
    }
    return lines;
}

/// The fixture's "<digest>  <path>" lines, by case label.
inline std::map<std::string, std::vector<std::string>> recordedDigests(const std::string& fixtures)
{
    std::map<std::string, std::vector<std::string>> digests;
    for (const auto& [key, rest] : digestFixtureLines(fixtures))
        if (key != madeWithKey)
            digests[key].push_back(rest);
    return digests;
}

/// The packages and versions the digests were made with, as the fixture names them.
inline std::string recordedVersions(const std::string& fixtures)
{
    for (const auto& [key, rest] : digestFixtureLines(fixtures))
        if (key == madeWithKey)
            return rest;
    return "";
}

} // namespace glyphkiln::test
