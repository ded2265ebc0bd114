#include "DirectoryLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphkiln {

DirectoryLock::~DirectoryLock()
{
    // Closing the descriptor releases its lock.
    for (const Held& held : locks)
        close(held.descriptor);
}

// A directory is known by its device and inode, so two spellings of one path
// share a lock.
const DirectoryLock::Held* DirectoryLock::find(const std::string& directory) const
{
    struct stat info;
    if (stat(directory.c_str(), &info) != 0)
        return nullptr;
    for (const Held& held : locks)
        if (held.device == info.st_dev && held.inode == info.st_ino)
            return &held;
    return nullptr;
}

// A link in the directory's place is not followed: package folders that are
// links are refused, and one swapped in meanwhile is not written through. Locks on
// network file systems that emulate flock with byte-range locks, which need a
// descriptor open for writing, are unavailable this way; the run goes on.
DirectoryLock::State DirectoryLock::lock(const std::string& directory, bool wait)
{
    if (find(directory) != nullptr)
        return State::held;
    const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return State::unavailable;
    struct stat info;
    if (fstat(descriptor, &info) != 0) {
        close(descriptor);
        return State::unavailable;
    }
    if (flock(descriptor, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        const int cause = errno;
        close(descriptor);
        if (cause == EWOULDBLOCK && !wait)
            return State::busy;
        return cause == EINTR ? State::busy : State::unavailable;
    }
    locks.push_back(Held{info.st_dev, info.st_ino, descriptor});
    return State::held;
}

} // namespace glyphkiln
