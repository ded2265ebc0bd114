#include "ScratchFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace glyphkiln {

namespace {

// The stop signals, and an abort (an exception nothing caught), which would
// all end the process without its destructors.
const int stops[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};

// The live folder for the signal handler: its path in a fixed buffer, set
// before the handlers are installed and cleared after they are taken out.
char livePath[4096];
volatile std::sig_atomic_t live = 0;
struct sigaction previous[std::size(stops)];

// Linux's directory-entry record, as getdents64 fills it.
struct DirectoryEntry {
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// Removes everything below the open directory `folder` with calls that are
// safe in a signal handler; `depth` bounds the recursion.
void removeBelow(int folder, int depth)
{
    alignas(8) char buffer[4096];
    for (;;) {
        const long got = syscall(SYS_getdents64, folder, buffer, sizeof buffer);
        if (got <= 0)
            return;
        bool removed = false;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const DirectoryEntry*>(buffer + at);
            at += entry->length;
            const char* name = entry->name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            if (unlinkat(folder, name, 0) == 0) {
                removed = true;
                continue;
            }
            const int inner = depth > 0 ? openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW) : -1;
            if (inner >= 0) {
                removeBelow(inner, depth - 1);
                close(inner);
            }
            if (unlinkat(folder, name, AT_REMOVEDIR) == 0)
                removed = true;
        }
        // Entries removed while reading may shift the rest; read again from the start.
        if (removed)
            lseek(folder, 0, SEEK_SET);
    }
}

extern "C" void removeAndStop(int signal)
{
    if (live != 0) {
        live = 0;
        const int folder = open(livePath, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (folder >= 0) {
            removeBelow(folder, 16);
            close(folder);
        }
        rmdir(livePath);
    }
    // The signal is raised again for whatever handled it before (the default
    // action, most often), once this handler returns and unblocks it.
    for (size_t i = 0; i < std::size(stops); ++i)
        if (stops[i] == signal)
            sigaction(signal, &previous[i], nullptr);
    raise(signal);
}

void installHandlers()
{
    struct sigaction action = {};
    action.sa_handler = removeAndStop;
    sigemptyset(&action.sa_mask);
    for (int stop : stops)
        sigaddset(&action.sa_mask, stop);
    for (size_t i = 0; i < std::size(stops); ++i) {
        sigaction(stops[i], nullptr, &previous[i]);
        // A signal ignored by whoever started the process stays ignored.
        if (previous[i].sa_handler != SIG_IGN)
            sigaction(stops[i], &action, nullptr);
    }
}

void blockStops(sigset_t& blocked, sigset_t& before)
{
    sigemptyset(&blocked);
    for (int stop : stops)
        sigaddset(&blocked, stop);
    sigprocmask(SIG_BLOCK, &blocked, &before);
}

void restoreHandlers()
{
    for (size_t i = 0; i < std::size(stops); ++i)
        if (previous[i].sa_handler != SIG_IGN)
            sigaction(stops[i], &previous[i], nullptr);
}

} // namespace

std::unique_ptr<ScratchFolder> ScratchFolder::create(const std::string& prefix)
{
    if (live != 0) {
        errno = EBUSY;
        return nullptr;
    }
    const char* base = std::getenv("TMPDIR");
    const std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + ".XXXXXX";
    if (pattern.size() >= sizeof livePath) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // A stop signal between making the folder and installing the handlers
    // would end the process with the folder left behind: it waits until the
    // handlers are in place, then removes the folder like any other.
    sigset_t blocked, before;
    blockStops(blocked, before);
    if (mkdtemp(buffer.data()) == nullptr) {
        const int reason = errno;
        sigprocmask(SIG_SETMASK, &before, nullptr);
        errno = reason;
        return nullptr;
    }
    std::memcpy(livePath, buffer.data(), buffer.size());
    live = 1;
    installHandlers();
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return std::unique_ptr<ScratchFolder>(new ScratchFolder(buffer.data()));
}

// Stop signals wait while the folder goes and the handlers are put back; one
// that arrived meanwhile then ends the process as it would have.
ScratchFolder::~ScratchFolder()
{
    sigset_t blocked, before;
    blockStops(blocked, before);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    live = 0;
    restoreHandlers();
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

} // namespace glyphkiln
