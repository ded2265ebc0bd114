#include "DirectoryLock.h"

// What locking means on every system; taking and finding a lock are the
// system's own (DirectoryLockPosix.cpp, DirectoryLockWindows.cpp).
namespace glyphkiln {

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

} // namespace glyphkiln
