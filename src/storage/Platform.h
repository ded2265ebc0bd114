#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

/// The few calls into the operating system that differ between POSIX and
/// Windows, for the storage layer and the entry points. PlatformPosix.cpp and
/// PlatformWindows.cpp implement them; the build takes one. Paths are UTF-8 on
/// both (Windows programs run with UTF-8 as their code page).
namespace glyphkiln::platform {

/// What is at a path, a link not followed (on Windows any reparse point counts
/// as a link).
enum class PathType { missing, file, directory, link, other, failed };
PathType pathType(const std::string& path);

/// Creates a new file whose name is `path` with its last six characters (the
/// placeholder "XXXXXX") replaced by random letters and digits, stored back in
/// `path`; open for binary writing, with the permissions an ordinary new file
/// gets. Returns its descriptor, or -1.
int createUniqueFile(std::string& path);
/// As above, a new empty directory; false when none could be made.
bool createUniqueDirectory(std::string& path);
/// Creates a new file at `path` and opens it for binary writing; null, with
/// errno set (EEXIST when something is there already), when it cannot.
std::FILE* createNewFile(const std::string& path);
/// Creates one directory; false when it could not be made or was there.
bool makeDirectory(const std::string& path);

/// Moves `from` onto `to` in one step, replacing a file there.
bool replaceFile(const std::string& from, const std::string& to);
/// Removes a file (a name of it); on Windows a read-only one too, as on POSIX.
bool removeFile(const std::string& path);
/// Copies a file to a new path; false when it fails or the path exists.
bool copyFile(const std::string& from, const std::string& to);
/// A second name for a file; false where the file system has none, with errno
/// ENOENT when `existing` is not there and EEXIST when `added` is.
bool linkFile(const std::string& existing, const std::string& added);
/// True when this process may create and remove files in `directory`.
bool directoryWritable(const std::string& directory);
/// Removes a directory with everything in it, links not followed.
void removeTree(const std::string& path);

/// A shared library by its file name, null when it cannot be loaded (always on
/// Windows, where the tool's libraries are linked in).
void* openSharedLibrary(const char* name);
/// A function of a library that `openSharedLibrary` returned; null if none.
void* sharedLibrarySymbol(void* library, const char* name);

/// A request to stop the run, noted by the stop handling (on Windows, where it
/// comes on a thread of its own) and read where the storage layer waits.
void noteStopRequest(int request);
/// The first request noted, or 0.
int stopRequest();

/// Makes the console show the UTF-8 that the programs print; once, at start.
void useUtf8Console();

} // namespace glyphkiln::platform
