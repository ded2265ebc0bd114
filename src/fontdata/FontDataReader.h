#pragma once

#include "../format/GlyphRecord.h"
#include "../format/FontDataLayout.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace glyphkiln {

/// The content of one font-data file.
struct FontData {
    std::array<GlyphRecord, glyphRecordCount> glyphs; ///< record k for character code k
    float glyphScale = 0;                             ///< largest size divided by this size
    std::string name;                                 ///< the name field up to its first zero byte
};

/// Reads font-data files, little-endian whatever the host. A string field is
/// read up to its first zero byte; one without a zero byte is read whole, so a
/// shader name of `shaderNameBytes` bytes means the field has no terminator.
class FontDataReader {
public:
    /// Parses the bytes of a complete file; false unless there are exactly `fontDataBytes`.
    static bool parse(const std::vector<uint8_t>& bytes, FontData& data);
    /// Reads and parses the file at `path`; false when it cannot be read or has another length.
    static bool read(const std::string& path, FontData& data);

private:
    static GlyphRecord parseRecord(const uint8_t* bytes);
};

} // namespace glyphkiln
