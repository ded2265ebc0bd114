#include "StagedFile.h"

#include "DirectoryListing.h"
#include "Platform.h"
#include "../format/PathName.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <utility>
#include <vector>

namespace glyphkiln {

namespace {

// The random part that takes the place of "XXXXXX".
const size_t randomLength = 6;

// What sets the tool's temporary names apart from anybody else's files.
const std::string marker = ".glyphkiln-";

} // namespace

// The directory part, ".", the file name, the marker and the placeholders,
// built in one piece: every page of a size gets one.
std::string temporaryTemplate(const std::string& finalPath)
{
    const size_t slash = finalPath.find_last_of(pathSeparators);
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
    const int descriptor = platform::createUniqueFile(name);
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
    return true;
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
    if (!platform::replaceFile(temporary, target))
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

// A new name is taken and freed again just before the link, which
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
        if (platform::linkFile(path, kept))
            return kept;
        if (errno != EEXIST)
            break;
    }
    // No hard links here (FAT, for one, or a file of another user where links
    // to it are protected): the file itself is moved onto a placeholder name.
    const std::string kept = createPlaceholder(path);
    if (kept.empty())
        return "";
    if (!platform::replaceFile(path, kept)) {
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
        const platform::PathType type = platform::pathType(path);
        if (type == platform::PathType::directory)
            platform::removeTree(path);
        else if (type != platform::PathType::missing && type != platform::PathType::failed)
            platform::removeFile(path);
    }
}

} // namespace glyphkiln
