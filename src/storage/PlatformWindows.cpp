/*
 * Implements the platform calls on Windows through the wide-character API, with each UTF-8 path
 * converted by `wide`. The unique-name calls fill the placeholder themselves and retry on a clash.
 * Link failures are turned into POSIX errno values. The shared-library calls serve libzip from a
 * table of functions linked into the program.
 */
#include "Platform.h"

#include "DirectoryListing.h"
#include "PlatformWindows.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <sys/stat.h>
#include <windows.h>
#include <zip.h>

namespace glyphkiln::platform {

// The programs' manifest makes UTF-8 the process's code page, so the narrow
// ("A") calls take UTF-8 paths; the calls here take the wide ones, whatever
// the code page.
std::wstring wide(const std::string& text)
{
    // The first call only measures: with no output buffer it returns the count of wide characters,
    // which sizes the string for the second call; empty text gives an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring converted(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), converted.data(), length);
    return converted;
}

namespace {

// Replaces the placeholder at the end of `path` with random characters.
void fillPlaceholder(std::string& path)
{
    static const char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded once per process from the random device, the process id and the tick count, so
    // processes started together draw different names.
    static std::mt19937 random(std::random_device{}() ^ GetCurrentProcessId() ^ GetTickCount());
    // Overwrites the last six characters, so `path` must end in the placeholder; each one is one
    // of the 62 letters and digits, picked by the generator's value modulo 62 (the array's size
    // less its null).
    for (size_t i = path.size() - 6; i < path.size(); ++i)
        path[i] = characters[random() % (sizeof characters - 1)];
}

const int attempts = 100;

} // namespace

PathType pathType(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // Both not-found codes count as missing, so a path whose parent directory is gone is
        // missing too.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathType::missing : PathType::failed;
    }
    // Tested before the directory bit, so a junction or linked directory counts as a link and
    // removeTree never descends into it.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return PathType::link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathType::directory : PathType::file;
}

int createUniqueFile(std::string& path)
{
    const std::string pattern = path;
    // Only a name clash (EEXIST) leads to another try; any other failure stops at once, and on
    // giving up `path` is cleared.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        path = pattern;
        fillPlaceholder(path);
        const int descriptor =
            _wopen(wide(path).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (descriptor >= 0)
            return descriptor;
        if (errno != EEXIST)
            break;
    }
    path.clear();
    return -1;
}

bool createUniqueDirectory(std::string& path)
{
    const std::string pattern = path;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        path = pattern;
        fillPlaceholder(path);
        if (CreateDirectoryW(wide(path).c_str(), nullptr))
            return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    path.clear();
    return false;
}

std::FILE* createNewFile(const std::string& path)
{
    const int descriptor =
        _wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (descriptor < 0)
        return nullptr;
    // When no stream can be made, the descriptor is closed here, so a null result leaves nothing
    // open.
    std::FILE* file = _fdopen(descriptor, "wb");
    if (file == nullptr)
        _close(descriptor);
    return file;
}

bool makeDirectory(const std::string& path)
{
    return CreateDirectoryW(wide(path).c_str(), nullptr) != 0;
}

// MoveFileEx replaces the target in one step, which rename does not on Windows.
bool replaceFile(const std::string& from, const std::string& to)
{
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Windows refuses to delete a read-only file, which POSIX systems allow in a
// writable folder; the attribute belongs to the file, which then has no other
// name that the run still needs.
bool removeFile(const std::string& path)
{
    const std::wstring name = wide(path);
    if (DeleteFileW(name.c_str()))
        return true;
    if (GetLastError() != ERROR_ACCESS_DENIED)
        return false;
    // Only a read-only file gets the second attempt; access denied for any other reason is
    // returned as a failure.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0)
        return false;
    return SetFileAttributesW(name.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY)) && DeleteFileW(name.c_str());
}

bool copyFile(const std::string& from, const std::string& to)
{
    return CopyFileW(wide(from).c_str(), wide(to).c_str(), TRUE) != 0;
}

// errno tells the callers why, as after the POSIX call.
bool linkFile(const std::string& existing, const std::string& added)
{
    // CreateHardLinkW takes the new name first and the existing file second, the reverse of POSIX
    // link.
    if (CreateHardLinkW(wide(added).c_str(), wide(existing).c_str(), nullptr))
        return true;
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        errno = EEXIST;
        break;
    default:
        errno = EPERM;
    }
    return false;
}

bool directoryWritable(const std::string& directory)
{
    const DWORD attributes = GetFileAttributesW(wide(directory).c_str());
    // Only checks that the path exists and is a directory; permissions are not examined.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void removeTree(const std::string& path)
{
    std::vector<std::string> names;
    {
        // The listing ends with this block, so its handle on the directory is closed before
        // anything is removed.
        DirectoryListing listing(path);
        while (const char* name = listing.next())
            if (std::string(name) != "." && std::string(name) != "..")
                names.push_back(path + "/" + name);
    }
    for (const std::string& name : names) {
        // Links, linked directories among them, go to DeleteFileW, so only real subdirectories are
        // recursed into; failures go unreported.
        if (pathType(name) == PathType::directory)
            removeTree(name);
        else
            DeleteFileW(wide(name).c_str());
    }
    RemoveDirectoryW(wide(path).c_str());
}

namespace {

// The libraries linked into the Windows programs that the tool looks up by
// name elsewhere: libzip alone. The image library has no Windows build.
struct LinkedFunction {
    const char* name;
    void* function;
};

#define GLYPHKILN_LINKED(name) {#name, reinterpret_cast<void*>(&::name)}
const LinkedFunction libzipFunctions[] = {
    GLYPHKILN_LINKED(zip_close),       GLYPHKILN_LINKED(zip_delete),    GLYPHKILN_LINKED(zip_discard),
    GLYPHKILN_LINKED(zip_fclose),      GLYPHKILN_LINKED(zip_file_add),  GLYPHKILN_LINKED(zip_fopen_index),
    GLYPHKILN_LINKED(zip_fread),       GLYPHKILN_LINKED(zip_get_name),  GLYPHKILN_LINKED(zip_get_num_entries),
    GLYPHKILN_LINKED(zip_open),        GLYPHKILN_LINKED(zip_source_file), GLYPHKILN_LINKED(zip_source_free),
    GLYPHKILN_LINKED(zip_stat),        GLYPHKILN_LINKED(zip_stat_init), GLYPHKILN_LINKED(zip_stat_index),
};
#undef GLYPHKILN_LINKED

} // namespace

void* openSharedLibrary(const char* name)
{
    // The table's address is returned as the library handle, and only the exact name "libzip.so.4"
    // yields it.
    return std::string(name) == "libzip.so.4" ? const_cast<LinkedFunction*>(libzipFunctions) : nullptr;
}

void* sharedLibrarySymbol(void* library, const char* name)
{
    if (library != libzipFunctions)
        return nullptr;
    for (const LinkedFunction& linked : libzipFunctions)
        if (std::string(name) == linked.name)
            return linked.function;
    return nullptr;
}

std::string temporaryDirectory()
{
    wchar_t buffer[MAX_PATH + 2];
    const DWORD length = GetTempPathW(MAX_PATH + 2, buffer);
    // GetTempPathW returns 0 on failure and, when the path does not fit, the size it needs, which
    // is above MAX_PATH + 1; either way "." is used.
    if (length == 0 || length > MAX_PATH + 1)
        return ".";
    std::wstring path(buffer, length);
    // Trailing separators go, but a drive root keeps its own: "C:\Temp\" becomes "C:\Temp", while
    // "C:\" stays as it is.
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    const int size = WideCharToMultiByte(CP_UTF8, 0, path.data(), int(path.size()), nullptr, 0, nullptr, nullptr);
    std::string converted(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.data(), int(path.size()), converted.data(), size, nullptr, nullptr);
    return converted;
}

// The console goes back to its own code page when the program ends.
void useUtf8Console()
{
    // Read once per process; 0 means the call failed, as with no console attached, and then
    // nothing changes.
    static const UINT previous = GetConsoleOutputCP();
    if (previous == 0 || previous == CP_UTF8)
        return;
    SetConsoleOutputCP(CP_UTF8);
    // The lambda captures nothing, since `previous` is static, so it converts to the plain
    // function pointer that atexit takes.
    std::atexit([] { SetConsoleOutputCP(previous); });
}

} // namespace glyphkiln::platform
