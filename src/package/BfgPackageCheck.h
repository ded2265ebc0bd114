#pragma once

#include "BfgFontPackage.h"

#include <ostream>
#include <string>
#include <vector>

namespace glyphkiln {

/// Checks a BFG font the way the engine uses it: the font file's layout and
/// order, the characters it must hold, every glyph's rectangle in the texture
/// and its transparent border, the texture's alpha and size, and the folder name.
class BfgPackageCheck {
public:
    explicit BfgPackageCheck(const BfgFontPackage& package) : package(package) {}

    /// Runs every check; true when nothing is wrong.
    bool run();
    /// Prints the problems and the verdict, and for a font without problems
    /// how a GUI names it.
    void print(std::ostream& out) const;

private:
    void checkOrderAndCharacters();
    void checkTexture();
    void checkGlyph(const BfgGlyph& glyph, const PixelBuffer& texture);
    void checkFolderName();
    void report(const std::string& message);

    const BfgFontPackage& package;
    std::vector<std::string> problems;
};

} // namespace glyphkiln
