#include "DirectoryLock.h"

#include "Platform.h"
#include "PlatformWindows.h"

#include <chrono>
#include <thread>
#include <windows.h>

namespace glyphkiln {

using platform::wide;

namespace {

// Windows cannot lock a folder's own handle. The lock is a file in the folder
// opened without sharing, which no other run can open meanwhile, and with
// FILE_FLAG_DELETE_ON_CLOSE, so the system removes it when the handle closes,
// even when the process is killed: none is left behind.
const char* const lockFileName = ".glyphkiln.lock";

// The folder's volume and file index, which two spellings of its path share.
bool identify(const std::string& directory, unsigned long long& device, unsigned long long& inode)
{
    const HANDLE folder = CreateFileW(wide(directory).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(folder, &information) != 0 &&
                       (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CloseHandle(folder);
    device = information.dwVolumeSerialNumber;
    inode = (unsigned long long)information.nFileIndexHigh << 32 | information.nFileIndexLow;
    return known;
}

} // namespace

DirectoryLock::~DirectoryLock()
{
    for (const Held& held : locks)
        CloseHandle(reinterpret_cast<HANDLE>(held.descriptor));
}

const DirectoryLock::Held* DirectoryLock::find(const std::string& directory) const
{
    unsigned long long device = 0;
    unsigned long long inode = 0;
    if (!identify(directory, device, inode))
        return nullptr;
    for (const Held& held : locks)
        if (held.device == device && held.inode == inode)
            return &held;
    return nullptr;
}

// A wait tries again every few milliseconds until the holder is done or the
// run is asked to stop.
DirectoryLock::State DirectoryLock::lock(const std::string& directory, bool wait)
{
    if (find(directory) != nullptr)
        return State::held;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    if (!identify(directory, device, inode))
        return State::unavailable;
    const std::wstring path = wide(directory + "/" + lockFileName);
    for (;;) {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            locks.push_back(Held{device, inode, reinterpret_cast<intptr_t>(file)});
            return State::held;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)
            return State::unavailable;
        if (!wait || platform::stopRequest() != 0)
            return State::busy;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace glyphkiln
