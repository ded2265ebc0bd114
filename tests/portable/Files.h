#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// File helpers for the tests that run on Linux and, under Wine, on Windows.
/// Paths are UTF-8 on both.
namespace glyphkiln::portable {

/// A new empty directory under the system's temporary directory, removed with
/// everything in it.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return directory; }
    /// `path()` + "/" + name.
    std::string operator/(const std::string& name) const { return directory + "/" + name; }

private:
    std::string directory;
};

std::vector<uint8_t> readFile(const std::string& path);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool exists(const std::string& path);
bool makeDirectories(const std::string& path);
/// Every regular file below `root` by its path relative to it ("/" between
/// folders), with its bytes.
std::map<std::string, std::vector<uint8_t>> filesBelow(const std::string& root);
/// Holds a file open without sharing while it lives, as an image viewer may
/// hold a page on Windows, where no other program can then replace or remove
/// it; on POSIX an open file stands in nobody's way. (ProcessPosix.cpp and
/// ProcessWindows.cpp, beside the other calls that differ.)
class OpenFile {
public:
    explicit OpenFile(const std::string& path);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    bool isOpen() const { return handle != -1; }

private:
    intptr_t handle = -1;
};

/// The lowercase hexadecimal SHA-256 digest of some bytes, as sha256sum prints it.
std::string sha256(const std::vector<uint8_t>& bytes);
/// The lines of a text without their line ends ("\r\n" or "\n").
std::vector<std::string> lines(const std::string& text);

} // namespace glyphkiln::portable
