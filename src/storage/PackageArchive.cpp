#include "PackageArchive.h"
#include "../charset/CharacterText.h"

#include "Platform.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <type_traits>
#include <zip.h>

namespace glyphkiln {

namespace {

// libzip is loaded when an archive is first used, so runs that write no
// archive never load it and the libraries it brings (compression, crypto). On
// Windows it is linked in and its functions are found by name all the same.
struct Libzip {
    decltype(&::zip_close) zip_close = nullptr;
    decltype(&::zip_delete) zip_delete = nullptr;
    decltype(&::zip_discard) zip_discard = nullptr;
    decltype(&::zip_fclose) zip_fclose = nullptr;
    decltype(&::zip_file_add) zip_file_add = nullptr;
    decltype(&::zip_fopen_index) zip_fopen_index = nullptr;
    decltype(&::zip_fread) zip_fread = nullptr;
    decltype(&::zip_get_name) zip_get_name = nullptr;
    decltype(&::zip_get_num_entries) zip_get_num_entries = nullptr;
    decltype(&::zip_open) zip_open = nullptr;
    decltype(&::zip_source_file) zip_source_file = nullptr;
    decltype(&::zip_source_free) zip_source_free = nullptr;
    decltype(&::zip_stat) zip_stat = nullptr;
    decltype(&::zip_stat_init) zip_stat_init = nullptr;
    decltype(&::zip_stat_index) zip_stat_index = nullptr;
};

const Libzip* loadLibzip()
{
    void* handle = platform::openSharedLibrary("libzip.so.4");
    if (handle == nullptr)
        return nullptr;
    auto* functions = new Libzip;
    const auto find = [handle](auto& function, const char* symbol) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(platform::sharedLibrarySymbol(handle, symbol));
        return function != nullptr;
    };
    const bool complete = true
        && find(functions->zip_close, "zip_close")
        && find(functions->zip_delete, "zip_delete")
        && find(functions->zip_discard, "zip_discard")
        && find(functions->zip_fclose, "zip_fclose")
        && find(functions->zip_file_add, "zip_file_add")
        && find(functions->zip_fopen_index, "zip_fopen_index")
        && find(functions->zip_fread, "zip_fread")
        && find(functions->zip_get_name, "zip_get_name")
        && find(functions->zip_get_num_entries, "zip_get_num_entries")
        && find(functions->zip_open, "zip_open")
        && find(functions->zip_source_file, "zip_source_file")
        && find(functions->zip_source_free, "zip_source_free")
        && find(functions->zip_stat, "zip_stat")
        && find(functions->zip_stat_init, "zip_stat_init")
        && find(functions->zip_stat_index, "zip_stat_index");
    if (complete)
        return functions;
    delete functions;
    return nullptr;
}

// Kept until the process ends; null when libzip cannot be loaded.
const Libzip* libzip()
{
    static const Libzip* const loaded = loadLibzip();
    return loaded;
}


// An open archive that is thrown away unless it was closed, which writes it.
struct ArchiveHandle {
    explicit ArchiveHandle(zip_t* opened) : archive(opened) {}
    ArchiveHandle(const ArchiveHandle&) = delete;
    ArchiveHandle& operator=(const ArchiveHandle&) = delete;
    ~ArchiveHandle()
    {
        if (archive != nullptr)
            libzip()->zip_discard(archive);
    }
    zip_t* archive;

    bool close()
    {
        if (libzip()->zip_close(archive) != 0)
            return false;
        archive = nullptr;
        return true;
    }
};

bool exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// True when the entry at `index` holds exactly the bytes of the file `path`.
bool holdsFile(zip_t* archive, zip_uint64_t index, const std::string& path)
{
    zip_stat_t status;
    struct stat file;
    if (libzip()->zip_stat_index(archive, index, 0, &status) != 0 || (status.valid & ZIP_STAT_SIZE) == 0 ||
        stat(path.c_str(), &file) != 0 || zip_uint64_t(file.st_size) != status.size)
        return false;
    zip_file_t* entry = libzip()->zip_fopen_index(archive, index, 0);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::vector<char> stored(1 << 16), given(1 << 16);
    bool same = entry != nullptr && in != nullptr;
    for (zip_int64_t got = 1; same && got > 0;) {
        got = libzip()->zip_fread(entry, stored.data(), stored.size());
        same = got >= 0 && std::fread(given.data(), 1, size_t(got), in) == size_t(got) &&
               std::equal(stored.begin(), stored.begin() + got, given.begin());
    }
    if (in != nullptr)
        std::fclose(in);
    if (entry != nullptr)
        libzip()->zip_fclose(entry);
    return same;
}

ArchiveHandle openForReading(const std::string& path)
{
    int error = 0;
    return ArchiveHandle(libzip() != nullptr ? libzip()->zip_open(path.c_str(), ZIP_RDONLY, &error) : nullptr);
}

} // namespace

PackageArchive::PackageArchive(std::string path) : archivePath(std::move(path)) {}

bool PackageArchive::usable() const
{
    if (!exists(archivePath))
        return true;
    return openForReading(archivePath).archive != nullptr;
}

bool PackageArchive::replace(const std::vector<Entry>& entries,
                             const std::function<bool(const std::string&)>& isStale)
{
    int error = 0;
    ArchiveHandle handle(libzip() != nullptr ? libzip()->zip_open(archivePath.c_str(), ZIP_CREATE, &error) : nullptr);
    if (handle.archive == nullptr)
        return false;

    // An entry that already holds a new file's bytes under its very name, and
    // is the only one of that name, stays where it is: writing the same files
    // again leaves the archive byte for byte as it was.
    std::map<std::string, std::vector<zip_uint64_t>> byName;
    const zip_int64_t count = libzip()->zip_get_num_entries(handle.archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = libzip()->zip_get_name(handle.archive, zip_uint64_t(index), 0);
        if (name == nullptr)
            return false;
        byName[toLower(name)].push_back(zip_uint64_t(index));
    }
    // Of two files for one name (a format asked for twice) the later one goes in.
    std::vector<const Entry*> added;
    std::set<zip_uint64_t> kept;
    std::set<std::string> given;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (!given.insert(toLower(entry->name)).second)
            continue;
        const std::vector<zip_uint64_t>& same = byName[toLower(entry->name)];
        if (same.size() == 1 && entry->name == libzip()->zip_get_name(handle.archive, same[0], 0) &&
            holdsFile(handle.archive, same[0], entry->sourcePath))
            kept.insert(same[0]);
        else
            added.insert(added.begin(), &*entry);
    }
    std::set<std::string> replaced;
    for (const Entry* entry : added)
        replaced.insert(toLower(entry->name));
    for (const auto& [key, indices] : byName)
        for (zip_uint64_t index : indices)
            if (kept.count(index) == 0 && (replaced.count(key) != 0 || isStale(key)) &&
                libzip()->zip_delete(handle.archive, index) != 0)
                return false;
    for (const Entry* entry : added) {
        zip_source_t* source = libzip()->zip_source_file(handle.archive, entry->sourcePath.c_str(), 0, -1);
        if (source == nullptr)
            return false;
        if (libzip()->zip_file_add(handle.archive, entry->name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            libzip()->zip_source_free(source);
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
    libzip()->zip_stat_init(&status);
    if (libzip()->zip_stat(handle.archive, name.c_str(), ZIP_FL_NOCASE, &status) != 0 || (status.valid & ZIP_STAT_SIZE) == 0)
        return -1;
    return int64_t(status.size);
}

std::vector<std::string> PackageArchive::entryNames() const
{
    std::vector<std::string> names;
    const ArchiveHandle handle = openForReading(archivePath);
    if (handle.archive == nullptr)
        return names;
    const zip_int64_t count = libzip()->zip_get_num_entries(handle.archive, 0);
    for (zip_int64_t index = 0; index < count; ++index)
        if (const char* name = libzip()->zip_get_name(handle.archive, zip_uint64_t(index), 0))
            names.push_back(name);
    return names;
}

} // namespace glyphkiln
