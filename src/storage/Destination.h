#pragma once

#include "DirectoryLock.h"
#include "StagedFile.h"
#include "StopSignalHold.h"
#include "TemporaryTree.h"
#include "../format/PackageLayout.h"
#include "../format/PageFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphkiln {

/// Where a package goes and how each size of it is put in place whole: a plain
/// folder, a mod folder at the engine's paths (`PackageLayout`: the font's
/// folder, and dds/ before it for dds pages), or a .pk4 archive holding that
/// tree. It names the path of every file it writes. One run at a time writes
/// to a destination: a folder is locked itself, an archive through the folder
/// that holds it, and the archive is read afresh inside that lock for every
/// change.
class Destination {
public:
    /// A package folder of its own, `directory`.
    static Destination folder(const std::string& directory);
    /// The font at `layout` in the mod folder `root`.
    static Destination modFolder(const std::string& root, const PackageLayout& layout);
    /// The font at `layout` in the archive `path`.
    static Destination archive(const std::string& path, const PackageLayout& layout);

    /// Why `path` cannot be an archive to write into, as the end of an error
    /// line; empty when it can (absent, or a zip archive that is no link).
    static std::string archiveProblem(const std::string& path);

    Destination(Destination&&) = default;
    Destination& operator=(Destination&&) = default;

    /// Refuses a package folder (or a folder between it and a mod folder) or
    /// an archive that is a symbolic link, makes the folders the package needs
    /// (the dds folder only with `ddsPages`), takes the lock (calling
    /// `waiting` first when another run holds it) and removes what runs ended
    /// by force left behind; for an archive, makes the staging tree the sizes
    /// are written into. Once per destination. False with `problem()`, also
    /// when a signal cut the wait short. With `holdStops`, stop signals are
    /// held off from the moment the lock is held until `endWriting`, for a
    /// caller that leaves them their default action: nothing it makes
    /// meanwhile is left behind by one.
    bool open(bool ddsPages, const std::function<void()>& waiting, bool holdStops = false);

    /// Removes the staging tree and then lets held stop signals through; the
    /// lock stays until the destination goes, so that what was written can be
    /// read back whole. Nothing more is written through this destination.
    void endWriting();

    /// The folder of the font-data files and the pages but dds ones, and the
    /// folder of the dds pages; for an archive, inside its staging tree once open.
    const std::string& fontDirectory() const { return fontDir; }
    const std::string& ddsDirectory() const { return ddsDir; }
    /// The path of the file `fileName` in the font's folder.
    std::string filePath(const std::string& fileName) const;
    /// The path of the font-data file of `size`.
    std::string fontDataPath(int32_t size) const;
    /// The path of the page `pageName` in `format`: a dds page in the dds
    /// folder, any other in the font's folder.
    std::string pagePath(const std::string& pageName, const PageFormat& format) const;
    /// True when the destination is an archive.
    bool isArchive() const { return !archivePath.empty(); }
    /// How the run's lines name the destination as a whole: the archive, or the font's folder.
    const std::string& place() const { return isArchive() ? archivePath : fontDir; }
    /// How the run's lines name a path of the destination: the path itself, or
    /// for a file of an archive "<archive>:<entry>".
    std::string describe(const std::string& path) const;
    /// The size of the font's file `fileName` in place (not staged), or -1 when there is none.
    int64_t placedFileSize(const std::string& fileName) const;

    /// Puts `files`, staged in the destination's folders, in place together, and
    /// removes the earlier files of those folders (or entries) that `isStale`
    /// picks by file name and `files` do not replace; for an archive a new
    /// archive holding them replaces the earlier one. Stop signals are held off
    /// meanwhile. False after a failure, with everything as it was and
    /// `failedPath()` naming the path that could not be written or removed.
    bool commit(const std::vector<StagedFile*>& files, const std::function<bool(std::string_view)>& isStale);
    /// Why `open` failed, as the end of an error line.
    const std::string& problem() const { return trouble; }
    /// The path that stopped a commit: a file, or the archive.
    const std::string& failedPath() const { return failed; }
    /// True when the path that stopped the commit was one to remove.
    bool failedRemoval() const { return failedToRemove; }

private:
    Destination() = default;

    void placeIn(const std::string& tree);
    bool refuseLinks();
    bool refused();
    bool lock(const std::function<void()>& waiting, bool holdStops);
    bool openStaging();
    std::vector<std::string> stalePaths(const std::vector<StagedFile*>& files,
                                        const std::function<bool(std::string_view)>& isStale) const;
    bool commitToFolders(const std::vector<StagedFile*>& files, const std::function<bool(std::string_view)>& isStale);
    bool commitToArchive(const std::vector<StagedFile*>& files, const std::function<bool(std::string_view)>& isStale);
    std::string entryName(const std::string& path) const;

    std::string root;        ///< the mod folder or staging tree with a "/" at the end; empty for a plain folder
    std::optional<PackageLayout> layout; ///< none for a plain folder
    std::string archivePath; ///< empty unless an archive
    std::string fontDir;
    std::string ddsDir;
    std::string lockDir;
    /// Destroyed last, so that a held stop signal finds nothing of the destination's left.
    std::unique_ptr<StopSignalHold> stopHold;
    std::unique_ptr<TemporaryTree> staging;
    std::unique_ptr<DirectoryLock> heldLock = std::make_unique<DirectoryLock>();
    bool opened = false;
    std::string trouble;
    std::string failed;
    bool failedToRemove = false;
};

} // namespace glyphkiln
