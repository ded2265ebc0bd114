#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace glyphkiln::test {

/// Every entry of a zip archive, by name, with its bytes, read with libzip
/// itself; a failed expectation when it cannot be read or two entries share a name.
std::map<std::string, std::vector<uint8_t>> archiveEntries(const std::string& path);

} // namespace glyphkiln::test
