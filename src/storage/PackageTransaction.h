#pragma once

#include "StagedFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphkiln {

/// Puts the files of one size in place together, or none of them: staged files
/// replace their final paths and earlier files that no longer belong are
/// removed, with a way back for every step. The files may lie in several
/// directories. Stop signals are held off while files are moved.
class PackageTransaction {
public:
    PackageTransaction() = default;
    PackageTransaction(const PackageTransaction&) = delete;
    PackageTransaction& operator=(const PackageTransaction&) = delete;
    /// Puts back every earlier file if a commit was cut short.
    ~PackageTransaction();

    /// Adds a staged file to move to its final path; it must outlive the commit.
    void replace(StagedFile& file);
    /// Adds an earlier file to remove.
    void remove(const std::string& path);

    /// Checks every path, then moves every file; on any failure puts back every
    /// earlier file and leaves no temporary file. False after a failure, with
    /// `failedPath` telling which path could not be written or removed.
    bool commit();
    /// The path that stopped the commit; empty after success.
    const std::string& failedPath() const { return failed; }
    /// True when the path that stopped the commit was one to remove.
    bool failedRemoval() const { return failedToRemove; }

private:
    /// One final path: the staged file that replaces it (none for a removal) and
    /// the earlier file kept aside under a temporary name.
    struct Step {
        /// The staged file's final path, or the path to remove.
        const std::string& path() const { return file != nullptr ? file->finalPath() : removal; }

        StagedFile* file = nullptr;
        std::string removal;
        std::string kept;
        bool existed = false;
        bool movedAside = false;
        bool done = false;
    };

    bool check(Step& step);
    bool writable(std::string_view directory);
    bool keepEarlier(Step& step);
    bool apply(Step& step);
    bool fail(const Step& step);
    void rollBack();
    void removeKept();

    std::vector<Step> steps;
    std::vector<std::string> writableDirectories;
    std::string failed;
    bool failedToRemove = false;
    bool open = false;
};

} // namespace glyphkiln
