#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace glyphkiln {

/// A mod archive (.pk4, a zip file) that a run writes a package into, one
/// size at a time. The archive on disk is only ever replaced by a complete new
/// one, so a failure leaves the earlier archive as it was.
class PackageArchive {
public:
    /// One file to put into the archive: its entry name and where its bytes are.
    struct Entry {
        std::string name;
        std::string sourcePath;
    };

    explicit PackageArchive(std::string path);

    /// True when there is no file at the path yet, or a zip archive.
    bool usable() const;
    /// Writes a new archive holding every earlier entry except those named like
    /// one of `entries` (ignoring case, as the engine compares them) and those
    /// `isStale` picks (given the lowered name), plus `entries`. False, with the
    /// archive untouched, when that fails.
    bool replace(const std::vector<Entry>& entries, const std::function<bool(const std::string&)>& isStale);
    /// The size of the entry named `name` (ignoring case), or -1 when there is none.
    int64_t entrySize(const std::string& name) const;
    /// The entry names in the archive's directory order; empty when it cannot be read.
    std::vector<std::string> entryNames() const;

    /// The archive's path.
    const std::string& path() const { return archivePath; }
    /// How the run's lines name an entry: "<archive>:<entry>".
    std::string describe(const std::string& entryName) const { return archivePath + ":" + entryName; }

private:
    std::string archivePath;
};

} // namespace glyphkiln
