#pragma once

#include <memory>
#include <string>

namespace glyphkiln {

/// A private directory beside a file the run writes, named like that file's
/// temporary files (".<name>.glyphkiln-XXXXXX"), removed with everything in it.
class TemporaryTree {
public:
    /// Creates the directory beside `path`; null when it cannot be made.
    static std::unique_ptr<TemporaryTree> create(const std::string& path);
    TemporaryTree(const TemporaryTree&) = delete;
    TemporaryTree& operator=(const TemporaryTree&) = delete;
    ~TemporaryTree();

    /// The directory's path.
    const std::string& path() const { return directory; }

private:
    explicit TemporaryTree(std::string created) : directory(std::move(created)) {}

    std::string directory;
};

} // namespace glyphkiln
