#pragma once

#include <cstddef>
#include <cstdint>

namespace glyphkiln {

/// One name of a single-byte encoding and the index of its table.
struct CodePageName {
    const char* name;   ///< upper case, as iconv lists it
    uint16_t table;     ///< index into `codePageTables`
};

/// A table of 256 codes is 16 rows of 16 codes.
constexpr size_t codePageRowLength = 16;
constexpr size_t codePageRowCount = 256 / codePageRowLength;

/// The code points of each distinct row of 16 codes of the single-byte
/// encodings that glibc's iconv knows, 0xFFFFFFFF for an undefined code;
/// generated from iconv into CodePageTables.cpp, so that every platform maps
/// codes alike without iconv. Related code pages share rows, each held once.
extern const uint32_t codePageRows[][codePageRowLength];
/// An encoding's table as the rows it is made of.
struct CodePageTable {
    uint16_t rows[codePageRowCount];   ///< indices into `codePageRows`, in order
};

/// Each distinct table once.
extern const CodePageTable codePageTables[];
/// Every name of those encodings, sorted by `name` (byte order).
extern const CodePageName codePageNames[];
extern const size_t codePageNameCount;

} // namespace glyphkiln
