#pragma once

#include "../storage/ScratchFolder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

struct zip;

namespace glyphkiln {

/// The files of a .pk4 archive as local files, each copied out into a private
/// scratch folder only when it is first asked for. Entry names are compared
/// as the engine compares them, ignoring case, and of two entries of one name
/// the later in the archive's directory is the one read, as in the engine.
class ArchiveFiles {
public:
    /// Opens the archive at `path`; null, with `error` a sentence naming the
    /// cause (libzip's reason when the file is no zip archive), on failure.
    static std::unique_ptr<ArchiveFiles> open(const std::string& path, std::string& error);
    ~ArchiveFiles();
    ArchiveFiles(const ArchiveFiles&) = delete;
    ArchiveFiles& operator=(const ArchiveFiles&) = delete;

    /// The local folder that stands for the archive's root: the entry
    /// "fonts/x/a.dat" is read at root() + "/fonts/x/a.dat".
    const std::string& root() const { return scratch->path(); }
    /// The uncompressed size the entry behind the local path declares; -1
    /// when the archive has no such entry.
    int64_t declaredSize(const std::string& localPath) const;
    /// Copies the entry behind the local path to that path, unless it was
    /// copied before. False, with `problem` saying why (empty when there is no
    /// such entry), when it declares more than `largestBytes`, is encrypted,
    /// cannot be inflated or written, or would take the bytes copied out of
    /// the archive in all past `largestTotalBytes`.
    bool fetch(const std::string& localPath, uint64_t largestBytes, std::string& problem);
    /// How messages name a local path: "<archive>:<entry>".
    std::string describe(const std::string& localPath) const;

    /// The most bytes one run copies out of an archive.
    static const uint64_t largestTotalBytes = uint64_t(2) << 30;

private:
    struct Entry {
        uint64_t index = 0;
        uint64_t size = 0;
        bool encrypted = false;
    };
    ArchiveFiles(std::string path, zip* archive, std::unique_ptr<ScratchFolder> scratch);
    const Entry* find(const std::string& localPath) const;
    bool copyOut(const Entry& entry, const std::string& target, std::string& problem);

    std::string archivePath;
    zip* archive;
    std::unique_ptr<ScratchFolder> scratch;
    std::map<std::string, Entry> entries;  ///< by lowered name; a later entry replaces an earlier one
    std::set<std::string> copied;          ///< lowered names already copied out
    uint64_t copiedBytes = 0;
};

} // namespace glyphkiln
