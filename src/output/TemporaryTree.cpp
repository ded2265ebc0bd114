/*
 * Makes a uniquely named hidden directory beside a path and removes the whole tree when the object
 * is destroyed.
 */
#include "TemporaryTree.h"

#include "Platform.h"
#include "../format/PathName.h"

namespace glyphkiln {

std::unique_ptr<TemporaryTree> TemporaryTree::create(const std::string& path)
{
    const size_t slash = path.find_last_of(pathSeparators);
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // For "out/fonts" this gives "out/.fonts.XXXXXX"; a failed creation returns null.
    std::string name = directory + "." + base + ".XXXXXX";
    if (!platform::createUniqueDirectory(name))
        return nullptr;
    return std::unique_ptr<TemporaryTree>(new TemporaryTree(name));
}

TemporaryTree::~TemporaryTree()
{
    platform::removeTree(directory);
}

} // namespace glyphkiln
