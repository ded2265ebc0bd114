#pragma once

#include <cstdint>
#include <vector>

namespace glyphkiln::test {

/// A TrueType font of 16 units per em, family "Huge Boxes", made byte by byte:
/// "A" a square of 10000 units from the origin, "B" a box of 10000 units that
/// begins 5000 units left of the pen, "C" a small box of 8 × 10 units. Its
/// large glyphs are hundreds of ems wide, far larger than any page.
std::vector<uint8_t> hugeBoxFont();

/// Units per em of `hugeBoxFont`.
const int32_t hugeBoxUnitsPerEm = 16;
/// Height and width of the large boxes, in font units.
const int32_t hugeBoxSide = 10000;

} // namespace glyphkiln::test
