#include "PackageTransaction.h"

#include "Platform.h"
#include "StopSignalHold.h"
#include "../format/PathName.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace glyphkiln {

PackageTransaction::~PackageTransaction()
{
    if (open)
        rollBack();
}

void PackageTransaction::replace(StagedFile& file)
{
    Step step;
    step.file = &file;
    steps.push_back(std::move(step));
}

void PackageTransaction::remove(const std::string& path)
{
    Step step;
    step.removal = path;
    steps.push_back(std::move(step));
}

// Three passes: every path is checked before anything is touched; every earlier
// file is kept aside; only then are the new files moved in. Moving in cannot
// fail for a reason the check could have seen, but if it does, every step so
// far is undone.
bool PackageTransaction::commit()
{
    const StopSignalHold hold;
    failed.clear();
    failedToRemove = false;
    writableDirectories.clear();
    for (Step& step : steps)
        if (!check(step))
            return fail(step);
    open = true;
    for (Step& step : steps) {
        if (!keepEarlier(step)) {
            rollBack();
            return fail(step);
        }
    }
    for (Step& step : steps) {
        if (!apply(step)) {
            rollBack();
            return fail(step);
        }
    }
    removeKept();
    open = false;
    return true;
}

// A path can be replaced or removed when it is absent or a regular file in a
// directory this process may write; a staged file must be complete on disk.
bool PackageTransaction::check(Step& step)
{
    if (step.file != nullptr && (!step.file->finish() || step.file->temporaryPath().empty()))
        return false;
    const platform::PathType type = platform::pathType(step.path());
    if (type == platform::PathType::failed)
        return false;
    if (type != platform::PathType::missing) {
        // errno then tells the caller why, as for a failed call.
        if (type != platform::PathType::file) {
            errno = type == platform::PathType::directory ? EISDIR : EEXIST;
            return false;
        }
        step.existed = true;
    } else {
        // A path that is not there yet is no failure to report later.
        errno = 0;
    }
    return writable(directoryOf(step.path()));
}

// Asked of the system once per directory: a size's hundreds of files lie in
// one or two.
bool PackageTransaction::writable(std::string_view directory)
{
    if (std::find(writableDirectories.begin(), writableDirectories.end(), directory) != writableDirectories.end())
        return true;
    std::string path(directory);
    if (!platform::directoryWritable(path))
        return false;
    writableDirectories.push_back(std::move(path));
    return true;
}

// A file to remove is moved aside at once; a file to replace stays at its path
// as long as the file system allows a second link to it.
bool PackageTransaction::keepEarlier(Step& step)
{
    if (!step.existed)
        return true;
    step.kept = keepAside(step.path(), step.movedAside);
    if (step.kept.empty())
        return false;
    if (step.file == nullptr && !step.movedAside) {
        if (!platform::removeFile(step.path()))
            return false;
        step.movedAside = true;
    }
    return true;
}

bool PackageTransaction::apply(Step& step)
{
    if (step.file != nullptr && !step.file->commit())
        return false;
    step.done = true;
    return true;
}

bool PackageTransaction::fail(const Step& step)
{
    failed = step.path();
    failedToRemove = step.file == nullptr;
    return false;
}

// Every earlier file goes back to its path, new files that had none are
// removed, and nothing of the transaction's own is left.
void PackageTransaction::rollBack()
{
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        const bool replaced = step->file != nullptr && step->done;
        if (!step->kept.empty() && (replaced || step->movedAside)) {
            platform::replaceFile(step->kept, step->path());
            step->kept.clear();
        } else if (replaced) {
            platform::removeFile(step->path());
        }
        if (step->file != nullptr && !step->done)
            step->file->discard();
        step->done = false;
        step->movedAside = false;
    }
    removeKept();
    open = false;
}

void PackageTransaction::removeKept()
{
    for (Step& step : steps) {
        if (!step.kept.empty())
            platform::removeFile(step.kept);
        step.kept.clear();
    }
}

} // namespace glyphkiln
