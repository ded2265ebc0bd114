#include "StagedFile.h"

#include <cstdlib>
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

std::string temporaryTemplate(const std::string& finalPath)
{
    const size_t slash = finalPath.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    return directory + "." + base + ".XXXXXX";
}

} // namespace

StagedFile::StagedFile(std::string finalPath) : target(std::move(finalPath)) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target(std::move(other.target)), temporary(std::move(other.temporary)), file(other.file),
      failed(other.failed), committed(other.committed)
{
    other.file = nullptr;
    other.temporary.clear();
}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept
{
    if (this != &other) {
        discard();
        target = std::move(other.target);
        temporary = std::move(other.temporary);
        file = other.file;
        failed = other.failed;
        committed = other.committed;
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
    std::string name = temporaryTemplate(target);
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int descriptor = mkstemp(buffer.data());
    if (descriptor < 0)
        return false;
    temporary = buffer.data();
    committed = false;
    failed = fchmod(descriptor, newFileMode()) != 0;
    file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        close(descriptor);
        discard();
        return false;
    }
    return !failed;
}

bool StagedFile::finish()
{
    if (file == nullptr)
        return !failed && !temporary.empty();
    // No fsync: the rename keeps a failed or interrupted run from leaving a
    // partial file, and waiting for the disk on every page would cost far more
    // than the conversion itself. Surviving a power cut is left to the file
    // system (ext4 and btrfs flush a file renamed over another).
    if (std::fflush(file) != 0 || std::ferror(file) != 0)
        failed = true;
    if (std::fclose(file) != 0)
        failed = true;
    file = nullptr;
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
    if (!temporary.empty() && !committed)
        std::remove(temporary.c_str());
    temporary.clear();
    failed = false;
}

} // namespace glyphkiln
