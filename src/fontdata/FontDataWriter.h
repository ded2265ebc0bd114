#pragma once

#include "../format/GlyphRecord.h"
#include "../format/FontDataLayout.h"
#include "../storage/StagedFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace glyphkiln {

/// Writes a font-data file, little-endian whatever the host. The file is written
/// under a temporary name and appears at its path only on `commit`.
class FontDataWriter {
public:
    FontDataWriter() = default;
    FontDataWriter(const FontDataWriter&) = delete;
    FontDataWriter& operator=(const FontDataWriter&) = delete;
    /// Closes the file; an uncommitted file is removed.
    ~FontDataWriter() { close(); }

    /// Starts a new file for `path`; false when it cannot be created.
    bool open(const std::string& path);
    /// Appends one 80-byte record.
    void writeGlyphRecord(const GlyphRecord& record);
    /// Appends the glyph scale and the 64-byte name field.
    void writeTrailer(float glyphScale, const std::string& name);
    /// Appends exactly `width` bytes: the string's first bytes, then zeros.
    void writeFixedString(const std::string& text, size_t width);
    /// Completes the temporary file on disk; false when any write failed.
    bool finish();
    /// Completes the file and moves it to its path; false when that failed.
    bool commit();
    /// Closes the file; an uncommitted file is removed.
    void close();
    /// The staged file being written; null before `open` and after `close`.
    StagedFile* stagedFile() { return file.get(); }
    /// The path given to `open`.
    const std::string& path() const;

private:
    void write(const uint8_t* bytes, size_t count);

    std::unique_ptr<StagedFile> file;
};

} // namespace glyphkiln
