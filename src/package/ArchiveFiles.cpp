/*
 * Opens a zip archive read-only, indexes its entries by lowered name, and copies single entries
 * into a scratch folder on demand. A local path under the folder's root maps back to its entry
 * through find, which rejects paths that climb. fetch then checks encryption, a per-file limit and
 * a running total before copyOut streams the entry out. Copied names and their declared sizes are
 * remembered, so an entry already copied is not copied again.
 */
#include "ArchiveFiles.h"
#include "../charset/CharacterText.h"
#include "../storage/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>
#include <zip.h>

namespace glyphkiln {

namespace {

// Builds a temporary zip_error_t from the code only to get libzip's text for it.
std::string zipReason(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return reason;
}

struct EntryStream {
    zip_file_t* file;
    ~EntryStream()
    {
        if (file != nullptr)
            zip_fclose(file);
    }
};

// Closes the file on early returns. close() lets the final fclose be checked, since a failure to
// write buffered bytes may only show up there.
struct OutputFile {
    std::FILE* file;
    ~OutputFile()
    {
        if (file != nullptr)
            std::fclose(file);
    }
    bool close()
    {
        const bool closed = std::fclose(file) == 0;
        file = nullptr;
        return closed;
    }
};

} // namespace

std::unique_ptr<ArchiveFiles> ArchiveFiles::open(const std::string& path, std::string& error)
{
    int code = 0;
    // Cleared first, so a zero afterwards means no system error was recorded, and libzip's text is
    // used instead.
    errno = 0;
    zip_t* opened = zip_open(path.c_str(), ZIP_RDONLY, &code);
    const int systemReason = errno;
    if (opened == nullptr) {
        // Only a file libzip finds no archive in is called "not a zip archive".
        const bool notAnArchive = code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS || code == ZIP_ER_EOF ||
                                  code == ZIP_ER_COMPNOTSUPP || code == ZIP_ER_MULTIDISK;
        if (notAnArchive)
            error = "\"" + path + "\" is not a readable zip archive: " + zipReason(code) + ".";
        else
            error = "Unable to read \"" + path + "\": " +
                    (systemReason != 0 ? std::string(std::strerror(systemReason)) : zipReason(code)) + ".";
        return nullptr;
    }
    errno = 0;
    std::unique_ptr<ScratchFolder> scratch = ScratchFolder::create("glyphkiln-inspect");
    if (!scratch) {
        error = "Unable to make a temporary folder for \"" + path + "\": " + std::strerror(errno) + ".";
        // No ArchiveFiles owns the archive yet, so it is discarded here; from the next step on,
        // the destructor does it.
        zip_discard(opened);
        return nullptr;
    }
    std::unique_ptr<ArchiveFiles> files(new ArchiveFiles(path, opened, std::move(scratch)));
    // A negative count runs no iterations.
    const zip_int64_t count = zip_get_num_entries(opened, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t status;
        zip_stat_init(&status);
        // Entries with a failed stat or no name are left out, so no path can reach them.
        if (zip_stat_index(opened, zip_uint64_t(index), 0, &status) != 0 || (status.valid & ZIP_STAT_NAME) == 0)
            continue;
        Entry entry;
        entry.index = zip_uint64_t(index);
        // An unknown size becomes UINT64_MAX, which is above any smaller limit, so fetch refuses
        // such an entry.
        entry.size = (status.valid & ZIP_STAT_SIZE) != 0 ? status.size : UINT64_MAX;
        entry.encrypted = (status.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && status.encryption_method != ZIP_EM_NONE;
        // Assignment replaces, so "Fonts/A.dat" followed by "fonts/a.dat" leaves the second
        // entry's index under the key "fonts/a.dat".
        files->entries[toLower(status.name)] = entry;
    }
    return files;
}

ArchiveFiles::ArchiveFiles(std::string path, zip* opened, std::unique_ptr<ScratchFolder> folder)
    : archivePath(std::move(path)), archive(opened), scratch(std::move(folder))
{
}

ArchiveFiles::~ArchiveFiles()
{
    zip_discard(archive);
}

const ArchiveFiles::Entry* ArchiveFiles::find(const std::string& localPath) const
{
    const std::string prefix = root() + "/";
    if (localPath.compare(0, prefix.size(), prefix) != 0)
        return nullptr;
    // A name that climbs would be written outside the scratch folder.
    const std::string name = localPath.substr(prefix.size());
    // Wrapping the name in slashes catches ".." at either end as well as inside: "../a" becomes
    // "/../a/".
    if (name.empty() || name[0] == '/' || ("/" + name + "/").find("/../") != std::string::npos)
        return nullptr;
    const auto found = entries.find(toLower(name));
    return found == entries.end() ? nullptr : &found->second;
}

int64_t ArchiveFiles::declaredSize(const std::string& localPath) const
{
    const Entry* entry = find(localPath);
    // Sizes beyond INT64_MAX, including the unknown size, are reported as INT64_MAX.
    return entry == nullptr ? -1 : entry->size > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(entry->size);
}

std::string ArchiveFiles::describe(const std::string& localPath) const
{
    const std::string prefix = root() + "/";
    if (localPath.compare(0, prefix.size(), prefix) != 0)
        return localPath;
    // With root "/tmp/s", the path "/tmp/s/fonts/a.dat" is shown as "<archive path>:fonts/a.dat".
    return archivePath + ":" + localPath.substr(prefix.size());
}

bool ArchiveFiles::fetch(const std::string& localPath, uint64_t largestBytes, std::string& problem)
{
    // Cleared first, so false with an empty problem means there is no such entry.
    problem.clear();
    const Entry* entry = find(localPath);
    if (entry == nullptr)
        return false;
    // Keyed by the lowered local path, so a second request in different case returns true without
    // copying.
    if (copied.count(toLower(localPath)) != 0)
        return true;
    if (entry->encrypted) {
        problem = "is encrypted; the engine cannot read it";
        return false;
    }
    if (entry->size > largestBytes) {
        problem = "declares " + std::to_string(entry->size) + " bytes uncompressed, more than the " +
                  std::to_string(largestBytes) + " a file of its kind can take";
        return false;
    }
    // With the total limit of 2147483648 bytes, once 2,000,000,000 bytes have been copied, an
    // entry of 200,000,000 bytes is refused.
    if (copiedBytes + entry->size > largestTotalBytes) {
        problem = "is not read: the files read from the archive would pass " + std::to_string(largestTotalBytes) +
                  " bytes";
        return false;
    }
    std::error_code ignored;
    // A failure here is left for createNewFile to report.
    std::filesystem::create_directories(std::filesystem::u8path(localPath).parent_path(), ignored);
    if (!copyOut(*entry, localPath, problem)) {
        // The partial file is removed, and since the name is not recorded as copied, a later fetch
        // tries again.
        std::filesystem::remove(std::filesystem::u8path(localPath), ignored);
        return false;
    }
    // Counted by declared size, which copyOut keeps at or above the number of bytes written.
    copiedBytes += entry->size;
    copied.insert(toLower(localPath));
    return true;
}

// Inflates the entry into a new file, never more bytes than it declares.
bool ArchiveFiles::copyOut(const Entry& entry, const std::string& target, std::string& problem)
{
    EntryStream in{zip_fopen_index(archive, entry.index, 0)};
    if (in.file == nullptr) {
        problem = "cannot be read from the archive: " + std::string(zip_strerror(archive));
        return false;
    }
    errno = 0;
    OutputFile out{platform::createNewFile(target)};
    if (out.file == nullptr) {
        problem = "cannot be copied into the temporary folder " + root() + ": " + std::strerror(errno);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    uint64_t total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(in.file, buffer.data(), buffer.size());
        if (got < 0) {
            problem = "cannot be read from the archive: " + std::string(zip_file_strerror(in.file));
            return false;
        }
        if (got == 0)
            break;
        total += uint64_t(got);
        // Checked before writing, so no more than the declared size reaches the file: with 100
        // bytes declared, a chunk that takes the total to 150 writes none of that chunk.
        if (total > entry.size) {
            problem = "holds more bytes than it declares";
            return false;
        }
        if (std::fwrite(buffer.data(), 1, size_t(got), out.file) != size_t(got)) {
            problem = "cannot be copied into the temporary folder " + root() + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!out.close()) {
        problem = "cannot be copied into the temporary folder " + root() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace glyphkiln
