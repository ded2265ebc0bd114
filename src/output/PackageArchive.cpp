/*
 * Rewrites and reads a zip package through libzip. Each call opens the archive afresh in an
 * ArchiveHandle, which discards unwritten changes unless close succeeds. replace deletes entries
 * that are being replaced or are judged stale, and adds the new files in one rewrite. entrySize,
 * entryNames and extract only read. Replaced and stale entries are matched by their ASCII-lowered
 * names.
 */
#include "PackageArchive.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <zip.h>

namespace glyphkiln {

namespace {

// An open archive that is thrown away unless it was closed, which writes it.
struct ArchiveHandle {
    explicit ArchiveHandle(zip_t* opened) : archive(opened) {}
    ArchiveHandle(const ArchiveHandle&) = delete;
    ArchiveHandle& operator=(const ArchiveHandle&) = delete;
    ~ArchiveHandle()
    {
        if (archive != nullptr)
            zip_discard(archive);
    }
    zip_t* archive;

    bool close()
    {
        // On failure `archive` stays set, so the destructor discards the changes.
        if (zip_close(archive) != 0)
            return false;
        archive = nullptr;
        return true;
    }
};

std::string lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

bool exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

ArchiveHandle openForReading(const std::string& path)
{
    int error = 0;
    return ArchiveHandle(zip_open(path.c_str(), ZIP_RDONLY, &error));
}

} // namespace

PackageArchive::PackageArchive(std::string path) : archivePath(std::move(path)) {}

bool PackageArchive::usable() const
{
    // A missing archive counts as usable, since replace creates it.
    if (!exists(archivePath))
        return true;
    return openForReading(archivePath).archive != nullptr;
}

bool PackageArchive::replace(const std::vector<Entry>& entries,
                             const std::function<bool(const std::string&)>& isStale)
{
    int error = 0;
    ArchiveHandle handle(zip_open(archivePath.c_str(), ZIP_CREATE, &error));
    if (handle.archive == nullptr)
        return false;

    // Lowered names let an entry whose name differs only in case be replaced instead of
    // duplicated.
    std::set<std::string> replaced;
    for (const Entry& entry : entries)
        replaced.insert(lowered(entry.name));
    const zip_int64_t count = zip_get_num_entries(handle.archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(handle.archive, zip_uint64_t(index), 0);
        if (name == nullptr)
            return false;
        const std::string key = lowered(name);
        // isStale is given the lowered name. libzip only marks a deleted entry until the archive
        // is written, so the indexes stay the same during the loop.
        if ((replaced.count(key) != 0 || isStale(key)) && zip_delete(handle.archive, zip_uint64_t(index)) != 0)
            return false;
    }
    for (const Entry& entry : entries) {
        // libzip reads the source file when the archive is written at close, so the file must
        // still exist then.
        zip_source_t* source = zip_source_file(handle.archive, entry.sourcePath.c_str(), 0, -1);
        if (source == nullptr)
            return false;
        if (zip_file_add(handle.archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A source that was not added still belongs to the caller and is freed here.
            zip_source_free(source);
            return false;
        }
    }
    // libzip writes the whole new archive beside the old one and renames it
    // over it only when complete; on failure it removes what it wrote.
    return handle.close();
}

int64_t PackageArchive::entrySize(const std::string& name) const
{
    const ArchiveHandle handle = openForReading(archivePath);
    if (handle.archive == nullptr)
        return -1;
    zip_stat_t status;
    zip_stat_init(&status);
    // ZIP_FL_NOCASE finds the entry whatever its case. The result is -1 when there is no such
    // entry or its size is unknown.
    if (zip_stat(handle.archive, name.c_str(), ZIP_FL_NOCASE, &status) != 0 || (status.valid & ZIP_STAT_SIZE) == 0)
        return -1;
    return int64_t(status.size);
}

std::vector<std::string> PackageArchive::entryNames() const
{
    std::vector<std::string> names;
    const ArchiveHandle handle = openForReading(archivePath);
    if (handle.archive == nullptr)
        return names;
    const zip_int64_t count = zip_get_num_entries(handle.archive, 0);
    for (zip_int64_t index = 0; index < count; ++index)
        if (const char* name = zip_get_name(handle.archive, zip_uint64_t(index), 0))
            names.push_back(name);
    return names;
}

bool PackageArchive::extract(const std::string& directory,
                             const std::function<bool(const std::string&)>& wanted) const
{
    const ArchiveHandle handle = openForReading(archivePath);
    if (handle.archive == nullptr)
        return false;
    const zip_int64_t count = zip_get_num_entries(handle.archive, 0);
    std::vector<char> buffer(1 << 16);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(handle.archive, zip_uint64_t(index), 0);
        if (name == nullptr)
            return false;
        const std::string key = lowered(name);
        // Directories, and names that would lead out of `directory`, are passed over.
        const std::string padded = "/" + key + "/";
        if (key.empty() || key.back() == '/' || key[0] == '/' || padded.find("/../") != std::string::npos ||
            !wanted(key))
            continue;
        // The file is written under the name as stored, not under the lowered key.
        const std::filesystem::path target = std::filesystem::path(directory) / name;
        std::error_code ignored;
        // A failure here shows up as fopen failing below.
        std::filesystem::create_directories(target.parent_path(), ignored);
        zip_file_t* entry = zip_fopen_index(handle.archive, zip_uint64_t(index), 0);
        std::FILE* out = std::fopen(target.c_str(), "wb");
        bool written = entry != nullptr && out != nullptr;
        // zip_fread returns 0 at the end and a negative count on error.
        for (zip_int64_t got = 0; written && (got = zip_fread(entry, buffer.data(), buffer.size())) != 0;)
            written = got > 0 && std::fwrite(buffer.data(), 1, size_t(got), out) == size_t(got);
        if (out != nullptr && std::fclose(out) != 0)
            written = false;
        if (entry != nullptr)
            zip_fclose(entry);
        // The first failing entry stops extraction, and files already written stay in place.
        if (!written)
            return false;
    }
    return true;
}

} // namespace glyphkiln
