#include "ArchiveEntries.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace glyphkiln::test {

std::map<std::string, std::vector<uint8_t>> archiveEntries(const std::string& path)
{
    std::map<std::string, std::vector<uint8_t>> entries;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    EXPECT_NE(archive, nullptr) << path;
    if (archive == nullptr)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t status;
        zip_stat_index(archive, zip_uint64_t(i), 0, &status);
        std::vector<uint8_t> bytes(size_t(status.size));
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(file, bytes.data(), bytes.size()), zip_int64_t(bytes.size()));
        zip_fclose(file);
        EXPECT_EQ(entries.count(status.name), 0u) << "two entries named " << status.name;
        entries[status.name] = bytes;
    }
    zip_discard(archive);
    return entries;
}

} // namespace glyphkiln::test
