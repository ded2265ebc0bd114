/*
 * Implements the platform calls on POSIX, mostly as one call each into the C library, POSIX or
 * std::filesystem. createUniqueFile alone adds a step, widening mkstemp's permissions to the mode
 * that newFileMode works out once.
 */
#include "Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphkiln::platform {

namespace {

// mkstemp creates files readable by the owner only; the final files get the
// permissions an ordinary new file would get under the process's umask.
mode_t newFileMode()
{
    // umask can only be read by setting it, so it is set to 0 and put straight back; the static
    // does this once per process. With a mask of 022 the mode is 0644.
    static const mode_t mode = [] {
        mode_t mask = umask(0);
        umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

} // namespace

PathType pathType(const std::string& path)
{
    struct stat info;
    // lstat describes a link itself, not its target; a missing path is told apart from any other
    // failure.
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? PathType::missing : PathType::failed;
    if (S_ISREG(info.st_mode))
        return PathType::file;
    if (S_ISLNK(info.st_mode))
        return PathType::link;
    return S_ISDIR(info.st_mode) ? PathType::directory : PathType::other;
}

int createUniqueFile(std::string& path)
{
    // mkstemp writes the chosen name into the string's own buffer, so `path` holds it afterwards;
    // if fchmod fails, the new file is closed and removed and -1 returned.
    const int descriptor = mkstemp(path.data());
    if (descriptor >= 0 && fchmod(descriptor, newFileMode()) != 0) {
        close(descriptor);
        std::remove(path.c_str());
        return -1;
    }
    return descriptor;
}

bool createUniqueDirectory(std::string& path)
{
    return mkdtemp(path.data()) != nullptr;
}

std::FILE* createNewFile(const std::string& path)
{
    return std::fopen(path.c_str(), "wbx");
}

bool makeDirectory(const std::string& path)
{
    return mkdir(path.c_str(), 0777) == 0;
}

bool replaceFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool removeFile(const std::string& path)
{
    return std::remove(path.c_str()) == 0;
}

bool copyFile(const std::string& from, const std::string& to)
{
    std::error_code error;
    return std::filesystem::copy_file(from, to, error);
}

bool linkFile(const std::string& existing, const std::string& added)
{
    return link(existing.c_str(), added.c_str()) == 0;
}

bool directoryWritable(const std::string& directory)
{
    return access(directory.c_str(), W_OK | X_OK) == 0;
}

void removeTree(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void* openSharedLibrary(const char* name)
{
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* sharedLibrarySymbol(void* library, const char* name)
{
    return dlsym(library, name);
}

void useUtf8Console() {}

} // namespace glyphkiln::platform
