#pragma once

#include <dirent.h>
#include <string>

namespace glyphkiln {

/// The names in one directory, read one at a time straight from the system's
/// listing: no string or path is made for a name the caller passes over.
class DirectoryListing {
public:
    /// Opens the listing of `directory`; an unreadable one lists nothing.
    explicit DirectoryListing(const std::string& directory);
    ~DirectoryListing();
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    /// The next name ("." and ".." included), valid until the next call; null
    /// at the end.
    const char* next();

private:
    DIR* listing;
};

} // namespace glyphkiln
