#include "ScratchFolder.h"

#include "Platform.h"
#include "PlatformWindows.h"

#include <atomic>
#include <cerrno>
#include <windows.h>

namespace glyphkiln {

namespace {

// The live folder for the console's handler, which runs on a thread of its
// own: whoever takes `live` from true removes the folder, the handler or the
// destructor, never both.
std::string livePath;
std::atomic<bool> live{false};

// Ctrl-C, Ctrl-Break and closing the console (or logging off, or shutting
// down) would end the process without its destructors, as the stop signals do
// on POSIX. The folder goes first; returning FALSE passes the event on to the
// handler registered before (by default, the one that ends the process).
BOOL WINAPI removeAndPassOn(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (live.exchange(false))
            platform::removeTree(livePath);
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

std::unique_ptr<ScratchFolder> ScratchFolder::create(const std::string& prefix)
{
    if (live.load()) {
        errno = EBUSY;
        return nullptr;
    }
    std::string path = platform::temporaryDirectory() + "/" + prefix + ".XXXXXX";
    if (!platform::createUniqueDirectory(path)) {
        // errno as a failed mkdtemp would leave it, for the caller's message.
        const DWORD error = GetLastError();
        errno = error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND ? ENOENT
                : error == ERROR_ACCESS_DENIED                                ? EACCES
                                                                              : EIO;
        return nullptr;
    }
    livePath = path;
    live.store(true);
    SetConsoleCtrlHandler(removeAndPassOn, TRUE);
    return std::unique_ptr<ScratchFolder>(new ScratchFolder(path));
}

ScratchFolder::~ScratchFolder()
{
    SetConsoleCtrlHandler(removeAndPassOn, FALSE);
    if (live.exchange(false))
        platform::removeTree(directory);
}

} // namespace glyphkiln
