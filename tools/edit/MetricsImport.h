#pragma once

#include "package/FontPackage.h"
#include "JsonValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glyphkiln {

/// The new content of one font-data file of a package.
struct SizeChange {
    int32_t size = 0;      ///< point size
    std::string fileName;  ///< "fontImage_<size>.dat"
    FontData data;         ///< every record and the trailer as they are to be written
};

/// Reads a metrics document, in the form `glyphkiln-inspect --json` prints, into
/// the font-data files it describes, and checks every value it gives before
/// anything is written.
///
/// "sizes" is an array of entries that carry their "size", or an object keyed by
/// the size in decimal. An entry with "records" is complete: its glyphScale, its
/// name and all 256 records with every field replace the file. An entry with
/// "codes" (an object keyed by the code in decimal), a glyphScale or a name is
/// partial: the fields it gives replace those of the package's current file and
/// the rest stays as it is. An entry with none of these, such as one the
/// inspector printed for a missing file, changes nothing.
class MetricsImport {
public:
    /// Reads against `package`, whose current files a partial entry starts from.
    explicit MetricsImport(const FontPackage& package);

    /// Reads `document`; true when it holds no problem and changes some size.
    bool read(const JsonValue& document);
    /// The most problems `problems` holds.
    static const size_t reportedProblems = 100;
    /// One line per problem, naming the size, the code and the field: the
    /// first `reportedProblems` of them.
    const std::vector<std::string>& problems() const { return found; }
    /// How many problems there were past those.
    size_t unreported() const { return more; }
    /// The files to write, smallest size first.
    const std::vector<SizeChange>& changes() const { return sizes; }

private:
    void readSizeList(const JsonValue& list);
    void readSizeMap(const JsonValue& map);
    bool acceptsSize(int32_t size, const JsonValue& entry, const std::string& where);
    void readSize(int32_t size, const JsonValue& entry);
    void readTrailer(SizeChange& change, const JsonValue& entry, const std::string& where, bool complete);
    void readRecords(SizeChange& change, const JsonValue& records, const std::string& where);
    void readCodes(SizeChange& change, const JsonValue& codes, const std::string& where);
    void readRecord(GlyphRecord& record, const JsonValue& object, const std::string& where, bool complete);
    void checkPages(const SizeChange& change, const std::vector<int32_t>& codesWithNames);
    void checkKeys(const JsonValue& object, const std::vector<std::string>& allowed, const std::string& where);
    void report(const std::string& where, const std::string& message);

    const FontPackage& package;
    std::vector<std::string> found;
    size_t more = 0;
    std::vector<SizeChange> sizes;
};

} // namespace glyphkiln
