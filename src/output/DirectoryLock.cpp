#include "DirectoryLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphkiln {

const char* const DirectoryLock::fileName = ".glyphkiln.lock";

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

bool DirectoryLock::holds(const std::string& directory) const
{
    return find(directory) != nullptr;
}

DirectoryLock::State DirectoryLock::tryLock(const std::string& directory)
{
    return lock(directory, false);
}

bool DirectoryLock::waitLock(const std::string& directory)
{
    return lock(directory, true) == State::held;
}

// The lock file is opened for writing too, which locking on network file
// systems needs.
DirectoryLock::State DirectoryLock::lock(const std::string& directory, bool wait)
{
    if (find(directory) != nullptr)
        return State::held;
    struct stat info;
    if (stat(directory.c_str(), &info) != 0)
        return State::unavailable;
    const std::string path = directory + "/" + fileName;
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0)
        return State::unavailable;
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
