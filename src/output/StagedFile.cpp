#include "StagedFile.h"

#include "DirectoryListing.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace glyphkiln {

namespace {

// mkstemp creates files readable by the owner only; the final files get the
// permissions an ordinary new file would get under the process's umask.
mode_t newFileMode()
{
    static const mode_t mode = [] {
        mode_t mask = umask(0);
        umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

// The random part that mkstemp puts in place of "XXXXXX".
const size_t randomLength = 6;

// What sets the tool's temporary names apart from anybody else's files.
const std::string marker = ".glyphkiln-";

} // namespace

// The directory part, ".", the file name, the marker and the placeholders,
// built in one piece: every page of a size gets one.
std::string temporaryTemplate(const std::string& finalPath)
{
    const size_t slash = finalPath.find_last_of('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string name;
    name.reserve(finalPath.size() + 1 + marker.size() + randomLength);
    name.append(finalPath, 0, base);
    name += '.';
    name.append(finalPath, base);
    name += marker;
    name.append(randomLength, 'X');
    return name;
}

namespace {

// Creates an empty file under a new temporary name for `finalPath`: its open
// descriptor and, in `name`, its path; -1 and an empty name on failure.
int createTemporary(const std::string& finalPath, std::string& name)
{
    name = temporaryTemplate(finalPath);
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0)
        name.clear();
    return descriptor;
}

// As above, closed at once: a placeholder that reserves the name.
std::string createPlaceholder(const std::string& finalPath)
{
    std::string name;
    const int descriptor = createTemporary(finalPath, name);
    if (descriptor >= 0)
        close(descriptor);
    return name;
}

bool isRandomCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

StagedFile::StagedFile(std::string finalPath) : target(std::move(finalPath)) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target(std::move(other.target)), temporary(std::move(other.temporary)), handle(other.handle),
      file(other.file), failed(other.failed), committed(other.committed)
{
    other.handle = -1;
    other.file = nullptr;
    other.temporary.clear();
}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept
{
    if (this != &other) {
        discard();
        target = std::move(other.target);
        temporary = std::move(other.temporary);
        handle = other.handle;
        file = other.file;
        failed = other.failed;
        committed = other.committed;
        other.handle = -1;
        other.file = nullptr;
        other.temporary.clear();
    }
    return *this;
}

StagedFile::~StagedFile()
{
    discard();
}

bool StagedFile::create()
{
    discard();
    handle = createTemporary(target, temporary);
    if (handle < 0)
        return false;
    committed = false;
    failed = fchmod(handle, newFileMode()) != 0;
    return !failed;
}

std::FILE* StagedFile::stream()
{
    if (file == nullptr && handle >= 0) {
        file = fdopen(handle, "wb");
        if (file == nullptr)
            failed = true;
        else
            handle = -1;
    }
    return file;
}

bool StagedFile::finish()
{
    if (file == nullptr && handle < 0)
        return !failed && !temporary.empty();
    // No fsync: the rename keeps a failed or interrupted run from leaving a
    // partial file, and waiting for the disk on every page would cost far more
    // than the conversion itself. Surviving a power cut is left to the file
    // system (ext4 and btrfs flush a file renamed over another).
    if (file != nullptr) {
        if (std::fflush(file) != 0 || std::ferror(file) != 0)
            failed = true;
        if (std::fclose(file) != 0)
            failed = true;
        file = nullptr;
    } else {
        if (close(handle) != 0)
            failed = true;
        handle = -1;
    }
    return !failed;
}

bool StagedFile::commit()
{
    if (!finish())
        return false;
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
        return false;
    committed = true;
    temporary.clear();
    return true;
}

void StagedFile::discard()
{
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    if (handle >= 0) {
        close(handle);
        handle = -1;
    }
    if (!temporary.empty() && !committed)
        std::remove(temporary.c_str());
    temporary.clear();
    failed = false;
}

// A new name is taken with mkstemp and freed again just before the link, which
// then fails only if another process took the name in that moment; a few tries
// get past that.
std::string keepAside(const std::string& path, bool& moved)
{
    moved = false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string kept = createPlaceholder(path);
        if (kept.empty())
            return "";
        std::remove(kept.c_str());
        if (link(path.c_str(), kept.c_str()) == 0)
            return kept;
        if (errno != EEXIST)
            break;
    }
    // No hard links here (FAT, for one, or a file of another user where links
    // to it are protected): the file itself is moved onto a placeholder name.
    const std::string kept = createPlaceholder(path);
    if (kept.empty())
        return "";
    if (std::rename(path.c_str(), kept.c_str()) != 0) {
        std::remove(kept.c_str());
        return "";
    }
    moved = true;
    return kept;
}

bool isTemporaryFileName(const std::string& name)
{
    // "." + at least one byte + marker + random characters.
    if (name.size() < 2 + marker.size() + randomLength || name[0] != '.')
        return false;
    const size_t random = name.size() - randomLength;
    if (name.compare(random - marker.size(), marker.size(), marker) != 0)
        return false;
    for (size_t i = random; i < name.size(); ++i)
        if (!isRandomCharacter(name[i]))
            return false;
    return true;
}

// Staging trees are the only directories of the pattern; a link is removed
// itself, never what it points to.
void removeLeftoverTemporaries(const std::string& directory)
{
    std::vector<std::string> leftovers;
    {
        DirectoryListing listing(directory);
        while (const char* name = listing.next())
            if (isTemporaryFileName(name))
                leftovers.push_back(directory + "/" + name);
    }
    for (const std::string& path : leftovers) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0)
            continue;
        std::error_code ignored;
        if (S_ISDIR(info.st_mode))
            std::filesystem::remove_all(path, ignored);
        else
            std::filesystem::remove(path, ignored);
    }
}

} // namespace glyphkiln
