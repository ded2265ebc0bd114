#include "TemporaryTree.h"

#include "StagedFile.h"

#include <cstdlib>
#include <filesystem>

namespace glyphkiln {

std::unique_ptr<TemporaryTree> TemporaryTree::create(const std::string& path)
{
    std::string name = temporaryTemplate(path);
    if (mkdtemp(name.data()) == nullptr)
        return nullptr;
    return std::unique_ptr<TemporaryTree>(new TemporaryTree(name));
}

TemporaryTree::~TemporaryTree()
{
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

} // namespace glyphkiln
