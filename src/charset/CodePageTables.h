#pragma once

#include <cstddef>
#include <cstdint>

namespace glyphkiln {

/// One name of a single-byte encoding and the index of its table.
struct CodePageName {
    const char* name;   ///< upper case, as iconv lists it
    uint16_t table;     ///< index into `codePageTables`
};

/// The code points of the 256 codes of each single-byte encoding that glibc's
/// iconv knows, 0xFFFFFFFF for an undefined code; generated from iconv into
/// CodePageTables.cpp, so that every platform maps codes alike without iconv.
extern const uint32_t codePageTables[][256];
/// Every name of those encodings, sorted by `name` (byte order).
extern const CodePageName codePageNames[];
extern const size_t codePageNameCount;

} // namespace glyphkiln
