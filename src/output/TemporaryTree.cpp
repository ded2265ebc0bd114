#include "TemporaryTree.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace glyphkiln {

std::unique_ptr<TemporaryTree> TemporaryTree::create(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string name = directory + "." + base + ".XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        return nullptr;
    return std::unique_ptr<TemporaryTree>(new TemporaryTree(buffer.data()));
}

TemporaryTree::~TemporaryTree()
{
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

} // namespace glyphkiln
