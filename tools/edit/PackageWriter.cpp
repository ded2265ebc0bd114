#include "PackageWriter.h"

#include "output/FontDataWriter.h"
#include "output/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace glyphkiln {

namespace {

// A hard link to an existing file under a fresh hidden name beside it, so that
// its content survives the file being replaced. Owns the link: it is removed
// unless `restore` moved it back.
class FileBackup {
public:
    FileBackup() = default;
    FileBackup(const FileBackup&) = delete;
    FileBackup& operator=(const FileBackup&) = delete;
    ~FileBackup()
    {
        if (!link.empty())
            std::remove(link.c_str());
    }

    // Links `path` when it exists; false when it exists but cannot be linked.
    bool keep(const std::string& path)
    {
        original = path;
        const platform::PathType type = platform::pathType(path);
        if (type == platform::PathType::missing || type == platform::PathType::failed)
            return type == platform::PathType::missing;
        // A directory cannot be linked, and no file can be renamed over it
        // either: that rename fails and puts the files before it back.
        if (type == platform::PathType::directory)
            return true;
        const size_t slash = path.find_last_of('/');
        std::string name = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".backup.XXXXXX";
        // mkstemp picks a free name; the link then takes that name's place.
        const int descriptor = platform::createUniqueFile(name);
        if (descriptor < 0)
            return false;
        ::close(descriptor);
        if (std::remove(name.c_str()) != 0 || !platform::linkFile(path, name))
            return false;
        link = name;
        return true;
    }

    // Puts the earlier content back at the original path, or removes the new
    // file when there was none before.
    void restore()
    {
        if (link.empty()) {
            std::remove(original.c_str());
        } else if (platform::replaceFile(link, original)) {
            link.clear();
        }
    }

private:
    std::string original;
    std::string link;
};

} // namespace

PackageWriter::PackageWriter(std::string directory) : root(std::move(directory)) {}

bool PackageWriter::fail(const std::string& message)
{
    failure = message;
    paths.clear();
    return false;
}

bool PackageWriter::write(const std::vector<SizeChange>& changes)
{
    failure.clear();
    paths.clear();
    std::vector<std::unique_ptr<FontDataWriter>> files;
    for (const SizeChange& change : changes) {
        const std::string path = root + "/" + change.fileName;
        auto file = std::make_unique<FontDataWriter>();
        if (!file->open(path))
            return fail("Unable to write \"" + path + "\".");
        for (const GlyphRecord& record : change.data.glyphs)
            file->writeGlyphRecord(record);
        file->writeTrailer(change.data.glyphScale, change.data.name);
        if (!file->finish())
            return fail("Unable to write \"" + path + "\".");
        files.push_back(std::move(file));
    }

    std::vector<FileBackup> backups(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        if (!backups[i].keep(files[i]->path()))
            return fail("Unable to keep the earlier \"" + files[i]->path() + "\" while it is replaced.");
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->commit()) {
            for (size_t done = 0; done < i; ++done)
                backups[done].restore();
            return fail("Unable to replace \"" + files[i]->path() + "\"; the package was left as it was.");
        }
    }
    for (const auto& file : files)
        paths.push_back(file->path());
    return true;
}

} // namespace glyphkiln
