#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphkiln {

/// Advisory locks on output directories, one run at a time in each: an
/// exclusive flock on a descriptor of the directory itself, held until the
/// object is destroyed. No file is made for it, so none is left in a package.
/// On Windows, which cannot lock a folder's handle, the lock is a lock file
/// that the system deletes when the process ends (DirectoryLockWindows.cpp).
class DirectoryLock {
public:
    /// What `tryLock` found.
    enum class State {
        held,        ///< the directory is locked by this object
        busy,        ///< another process holds the lock
        unavailable, ///< no lock can be had here (no such directory, no locking); go on without
    };

    DirectoryLock() = default;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    /// Releases every lock held.
    ~DirectoryLock();

    /// True when this object holds the lock of `directory`.
    bool holds(const std::string& directory) const;
    /// Locks `directory` without waiting; `held` also when it is locked already.
    State tryLock(const std::string& directory);
    /// Waits for the lock of `directory`; false when a signal cut the wait
    /// short or locking failed.
    bool waitLock(const std::string& directory);

private:
    struct Held {
        unsigned long long device;
        unsigned long long inode;
        intptr_t descriptor; ///< a file descriptor, or a handle on Windows
    };

    State lock(const std::string& directory, bool wait);
    const Held* find(const std::string& directory) const;

    std::vector<Held> locks;
};

} // namespace glyphkiln
