#pragma once

#include "MetricsImport.h"

#include <string>
#include <vector>

namespace glyphkiln {

/// Writes font-data files into a package directory all or nothing: every file
/// is written completely under a temporary name first, and only then are they
/// renamed into place. Should a rename fail, the files already replaced get
/// their earlier content back from hard links made before the first rename,
/// so the package is left as it was and no temporary file remains.
class PackageWriter {
public:
    explicit PackageWriter(std::string directory);

    /// Writes every change; false with `error()` when nothing was changed.
    bool write(const std::vector<SizeChange>& changes);
    /// The reason `write` failed, as one line.
    const std::string& error() const { return failure; }
    /// The paths written, in the order of the changes.
    const std::vector<std::string>& written() const { return paths; }

private:
    bool fail(const std::string& message);

    std::string root;
    std::string failure;
    std::vector<std::string> paths;
};

} // namespace glyphkiln
