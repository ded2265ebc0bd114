#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace glyphkiln::test {

/// Every encoding name, aliases included, that the C library's iconv lists
/// (`iconv -l`), in its order.
std::vector<std::string> iconvEncodingNames();

/// Converts each of the 256 codes of `name` on its own through iconv into
/// `codePoints` (0xFFFFFFFF for a code the encoding leaves undefined). False
/// when iconv does not know the name or the encoding is not single-byte: a
/// byte starts a longer sequence, shifts state or yields several characters.
bool iconvSingleByteTable(const std::string& name, std::array<uint32_t, 256>& codePoints);

} // namespace glyphkiln::test
