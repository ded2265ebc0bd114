#pragma once

#include <cstdio>
#include <string>

namespace glyphkiln {

/// A file written under a temporary name beside its final path and renamed over
/// it only when complete, so a failed or interrupted write never leaves a
/// partial file and never touches an earlier complete one.
class StagedFile {
public:
    /// Prepares a file for `finalPath`; nothing is created yet.
    explicit StagedFile(std::string finalPath);
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    /// Removes the temporary file unless it was committed.
    ~StagedFile();

    /// Creates the temporary file in the final path's directory.
    bool create();
    /// The open temporary file as a stream, made on first use (a writer that
    /// writes to the descriptor needs none); null before `create`, after
    /// `finish`, and when no stream can be made.
    std::FILE* stream();
    /// The open temporary file's descriptor; -1 before `create` and after
    /// `finish`. A stream's buffered bytes must be flushed before writing here.
    int descriptor() const { return file != nullptr ? fileno(file) : handle; }
    /// Flushes and closes the temporary file; false when any write failed.
    bool finish();
    /// Finishes the file if needed and renames it over the final path.
    bool commit();
    /// Closes and removes the temporary file.
    void discard();

    /// The path the file ends up at.
    const std::string& finalPath() const { return target; }
    /// The temporary path; empty before `create`.
    const std::string& temporaryPath() const { return temporary; }

private:
    std::string target;
    std::string temporary;
    int handle = -1;
    std::FILE* file = nullptr;
    bool failed = false;
    bool committed = false;
};

/// Keeps the file at `path` aside under a new temporary name beside it, in the
/// staged files' naming pattern: as a second hard link where the file system
/// allows one (the file stays at its path), else by moving it there. Returns
/// the temporary path, empty on failure; `moved` tells which way was taken.
std::string keepAside(const std::string& path, bool& moved);

/// The template of a temporary name beside `finalPath`, for mkstemp and
/// mkdtemp: "." + the file name + ".glyphkiln-" + "XXXXXX". The marker keeps
/// the tool's own temporary files apart from anybody else's.
std::string temporaryTemplate(const std::string& finalPath);

/// True for the name (without directory) of a temporary file or staging tree
/// that this tool makes: "." + a name + ".glyphkiln-" + six random characters.
bool isTemporaryFileName(const std::string& name);

/// Removes every file and staging tree of the temporary naming pattern in
/// `directory`: what runs ended by force left behind. Only for the holder of
/// the directory's lock, when no other run can be writing them.
void removeLeftoverTemporaries(const std::string& directory);

} // namespace glyphkiln
