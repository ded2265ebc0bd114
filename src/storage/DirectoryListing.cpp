/*
 * Wraps a directory stream that is opened on construction, read name by name in next until readdir
 * returns null, and closed on destruction.
 */
#include "DirectoryListing.h"

namespace glyphkiln {

// A failed opendir leaves listing null, so next returns null straight away.
DirectoryListing::DirectoryListing(const std::string& directory) : listing(opendir(directory.c_str())) {}

DirectoryListing::~DirectoryListing()
{
    if (listing != nullptr)
        closedir(listing);
}

const char* DirectoryListing::next()
{
    if (listing == nullptr)
        return nullptr;
    const dirent* entry = readdir(listing);
    return entry != nullptr ? entry->d_name : nullptr;
}

} // namespace glyphkiln
