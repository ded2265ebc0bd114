/*
 * Creates a uniquely named directory beside a path and removes its whole tree when the object is
 * destroyed.
 */
#include "TemporaryTree.h"

#include "Platform.h"
#include "StagedFile.h"

namespace glyphkiln {

std::unique_ptr<TemporaryTree> TemporaryTree::create(const std::string& path)
{
    std::string name = temporaryTemplate(path);
    // Failure gives null, so no object ever owns a directory that was not made.
    if (!platform::createUniqueDirectory(name))
        return nullptr;
    return std::unique_ptr<TemporaryTree>(new TemporaryTree(name));
}

TemporaryTree::~TemporaryTree()
{
    platform::removeTree(directory);
}

} // namespace glyphkiln
