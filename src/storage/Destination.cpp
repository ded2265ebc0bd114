#include "Destination.h"

#include "DirectoryListing.h"
#include "PackageArchive.h"
#include "PackageTransaction.h"
#include "Platform.h"
#include "StopSignalHold.h"
#include "../format/EngineNames.h"
#include "../format/PathName.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace glyphkiln {

namespace {

// Creates a directory and its missing parents, one level at a time; a failure
// shows when the first file in it cannot be written.
void makeDirectories(const std::string& path)
{
    for (size_t slash = path.find_first_of(pathSeparators, 1); slash != std::string::npos;
         slash = path.find_first_of(pathSeparators, slash + 1))
        platform::makeDirectory(path.substr(0, slash));
    platform::makeDirectory(path);
}

bool isSymbolicLink(const std::string& path)
{
    return platform::pathType(path) == platform::PathType::link;
}

std::string withSlash(std::string directory)
{
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    return directory;
}

std::string linkProblem(const std::string& path)
{
    return "\"" + path + "\" is a symbolic link, which is not written through.";
}

} // namespace

Destination Destination::folder(const std::string& directory)
{
    Destination destination;
    destination.fontDir = directory;
    destination.ddsDir = directory;
    destination.lockDir = directory;
    return destination;
}

Destination Destination::modFolder(const std::string& root, const PackageLayout& layout)
{
    Destination destination;
    destination.layout = layout;
    destination.placeIn(withSlash(root));
    destination.lockDir = destination.fontDir;
    return destination;
}

Destination Destination::archive(const std::string& path, const PackageLayout& layout)
{
    Destination destination;
    destination.layout = layout;
    destination.archivePath = path;
    destination.lockDir = std::string(directoryOf(path));
    return destination;
}

// The font's folders below `tree`, a mod folder or the staging tree.
void Destination::placeIn(const std::string& tree)
{
    root = tree;
    fontDir = root + layout->folder();
    ddsDir = root + layout->ddsFolder();
}

std::string Destination::archiveProblem(const std::string& path)
{
    if (isSymbolicLink(path))
        return linkProblem(path);
    if (!PackageArchive(path).usable())
        return "\"" + path + "\" is not a zip archive.";
    return "";
}

bool Destination::open(bool ddsPages, const std::function<void()>& waiting, bool holdStops)
{
    if (opened)
        return true;
    trouble.clear();
    if (isArchive()) {
        trouble = archiveProblem(archivePath);
        if (!trouble.empty())
            return refused();
    } else {
        if (!refuseLinks())
            return refused();
        makeDirectories(fontDir);
        if (ddsPages)
            makeDirectories(ddsDir);
    }
    if (!lock(waiting, holdStops))
        return false;
    if (isArchive() && !openStaging())
        return false;
    opened = true;
    return true;
}

// A refusal of what is there, not a failed call: no system reason goes with
// it, whatever an earlier look left in errno.
bool Destination::refused()
{
    errno = 0;
    return false;
}

void Destination::endWriting()
{
    staging.reset();
    stopHold.reset();
}

// The package folders and, in a mod folder, every folder between them and the
// mod folder, before any is made: making them, writing, removing stale pages
// and the cleanup of leftovers would all follow a link out of the tree. The
// dds folders count also for a run without dds pages, whose stale ones go.
bool Destination::refuseLinks()
{
    std::vector<std::string> folders = {fontDir};
    if (!root.empty()) {
        folders.clear();
        for (const std::string& tree : {layout->folder(), layout->ddsFolder()})
            for (size_t slash = tree.find('/'); ; slash = tree.find('/', slash + 1)) {
                folders.push_back(root + tree.substr(0, slash));
                if (slash == std::string::npos)
                    break;
            }
    }
    for (const std::string& folder : folders) {
        if (isSymbolicLink(folder)) {
            trouble = linkProblem(folder);
            return false;
        }
    }
    return true;
}

// One run at a time writes here; a run that finds the lock taken says so
// through `waiting` and waits. The holder removes what runs ended by force
// left behind: only names of the tool's own temporary pattern. False when the
// wait failed, as when a signal cut it short; where no lock can be had at all
// the run goes on without.
bool Destination::lock(const std::function<void()>& waiting, bool holdStops)
{
    DirectoryLock::State state = heldLock->tryLock(lockDir);
    if (state == DirectoryLock::State::busy) {
        waiting();
        if (!heldLock->waitLock(lockDir)) {
            trouble = "Unable to wait for the lock of \"" + lockDir + "\".";
            return false;
        }
        state = DirectoryLock::State::held;
    }
    if (holdStops)
        stopHold = std::make_unique<StopSignalHold>();
    if (state == DirectoryLock::State::unavailable)
        return true;
    removeLeftoverTemporaries(lockDir);
    if (!isArchive() && ddsDir != fontDir)
        removeLeftoverTemporaries(ddsDir);
    return true;
}

bool Destination::openStaging()
{
    staging = TemporaryTree::create(archivePath);
    if (!staging) {
        trouble = "Unable to write \"" + archivePath + "\".";
        return false;
    }
    placeIn(staging->path() + "/");
    makeDirectories(fontDir);
    makeDirectories(ddsDir);
    return true;
}

std::string Destination::describe(const std::string& path) const
{
    return isArchive() && path != archivePath ? archivePath + ":" + entryName(path) : path;
}

std::string Destination::filePath(const std::string& fileName) const
{
    return fontDir + "/" + fileName;
}

std::string Destination::fontDataPath(int32_t size) const
{
    return filePath(fontDataFileName(size));
}

// Built in one piece: a size may have hundreds of pages.
std::string Destination::pagePath(const std::string& pageName, const PageFormat& format) const
{
    static const PageFormat dds(PageFormat::dds);
    const std::string& directory = format == dds ? ddsDir : fontDir;
    const std::string& extension = format.extension();
    std::string path;
    path.reserve(directory.size() + pageName.size() + extension.size() + 2);
    path.append(directory).append(1, '/').append(pageName).append(1, '.').append(extension);
    return path;
}

// A path of the staging tree without the tree's own part.
std::string Destination::entryName(const std::string& path) const
{
    return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
}

int64_t Destination::placedFileSize(const std::string& fileName) const
{
    if (isArchive())
        return PackageArchive(archivePath).entrySize(layout->path(fileName));
    struct stat status;
    const std::string path = filePath(fileName);
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return int64_t(status.st_size);
}

bool Destination::commit(const std::vector<StagedFile*>& files, const std::function<bool(std::string_view)>& isStale)
{
    const StopSignalHold hold;
    failed.clear();
    failedToRemove = false;
    return isArchive() ? commitToArchive(files, isStale) : commitToFolders(files, isStale);
}

bool Destination::commitToFolders(const std::vector<StagedFile*>& files,
                                  const std::function<bool(std::string_view)>& isStale)
{
    PackageTransaction transaction;
    for (StagedFile* file : files)
        transaction.replace(*file);
    for (const std::string& path : stalePaths(files, isStale))
        transaction.remove(path);
    if (transaction.commit())
        return true;
    failed = transaction.failedPath();
    failedToRemove = transaction.failedRemoval();
    return false;
}

// Files of the folders that `isStale` picks and this commit does not write.
// Names are matched first, so the other files of a folder (the size's own
// temporary files among them) cost no more than a look at their names.
std::vector<std::string> Destination::stalePaths(const std::vector<StagedFile*>& files,
                                                 const std::function<bool(std::string_view)>& isStale) const
{
    std::vector<std::string> stale;
    if (!isStale)
        return stale;
    std::vector<std::string> folders = {fontDir};
    if (ddsDir != fontDir)
        folders.push_back(ddsDir);
    std::sort(folders.begin(), folders.end());
    for (const std::string& folder : folders) {
        DirectoryListing listing(folder);
        while (const char* name = listing.next())
            if (isStale(name))
                stale.push_back(folder + "/" + name);
    }
    if (stale.empty())
        return stale;
    std::vector<std::string_view> written;
    for (const StagedFile* file : files)
        written.push_back(file->finalPath());
    std::sort(written.begin(), written.end());
    const auto notStale = [&](const std::string& path) {
        return std::binary_search(written.begin(), written.end(), std::string_view(path)) ||
               platform::pathType(path) != platform::PathType::file;
    };
    stale.erase(std::remove_if(stale.begin(), stale.end(), notStale), stale.end());
    return stale;
}

// The staged files are moved into the staging tree; the archive is linked
// there too (copied where links are not to be had) and rewritten by libzip,
// whose own temporary file thus lies inside the staging tree, then renamed
// over the archive. The archive is read only here, inside the lock, so no
// other run's change is lost; until the rename it stays as it was.
bool Destination::commitToArchive(const std::vector<StagedFile*>& files,
                                  const std::function<bool(std::string_view)>& isStale)
{
    failed = archivePath;
    std::vector<PackageArchive::Entry> entries;
    for (StagedFile* file : files) {
        if (!file->commit())
            return false;
        entries.push_back({entryName(file->finalPath()), file->finalPath()});
    }
    const std::string fonts = layout->folder() + "/";
    const std::string dds = layout->ddsFolder() + "/";
    const auto staleEntry = [&](const std::string& entry) {
        for (const std::string& folder : {fonts, dds})
            if (entry.compare(0, folder.size(), folder) == 0 && entry.find('/', folder.size()) == std::string::npos &&
                isStale && isStale(std::string_view(entry).substr(folder.size())))
                return true;
        return false;
    };
    const std::string copy = root + "archive.pk4";
    if (!platform::linkFile(archivePath, copy)) {
        if (errno != ENOENT && !platform::copyFile(archivePath, copy))
            return false;
        errno = 0;
    }
    bool written = PackageArchive(copy).replace(entries, staleEntry) && platform::replaceFile(copy, archivePath);
    // The reason a write failed stays for the caller's message, whatever the
    // clean-up below leaves in errno.
    const int reason = errno;
    platform::removeFile(copy);
    for (const PackageArchive::Entry& entry : entries)
        platform::removeFile(entry.sourcePath);
    if (written)
        failed.clear();
    errno = reason;
    return written;
}

} // namespace glyphkiln
