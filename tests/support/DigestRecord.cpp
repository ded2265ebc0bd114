#include "DigestRecord.h"

#include <algorithm>
#include <filesystem>

namespace glyphkiln::test {

namespace {

const char* const dpkgQuery = "/usr/bin/dpkg-query";

// The package that owns a file (a path or a dpkg pattern), without its
// architecture, or "" when none does.
std::string owningPackage(const std::string& file)
{
    const RunResult result = runProgram(dpkgQuery, {"-S", file}, "/");
    if (result.exitStatus != 0)
        return "";
    const std::string package = result.out.substr(0, result.out.find(": "));
    return package.substr(0, package.find(':'));
}

// "<package> <version>" of the package that owns a file, or the file and
// "(no package)" when none does.
std::string installedVersion(const std::string& file)
{
    const std::string package = owningPackage(file);
    if (package.empty())
        return file + " (no package)";
    const RunResult result = runProgram(dpkgQuery, {"-W", "-f=${Version}", package}, "/");
    return package + " " + (result.exitStatus == 0 ? result.out : "(no version)");
}

} // namespace

RunResult runDigestCase(const DigestCase& digestCase, const std::string& directory)
{
    std::vector<std::string> arguments = {relativePath(digestCase.font, directory)};
    arguments.insert(arguments.end(), digestCase.options.begin(), digestCase.options.end());
    return runConverter(arguments, directory);
}

bool packageDigests(const std::string& directory, std::vector<std::string>& digests)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), directory).string());
    std::sort(files.begin(), files.end());
    const RunResult result = runProgram("/usr/bin/sha256sum", files, directory);
    digests = splitLines(result.out);
    return result.exitStatus == 0;
}

// Package versions rather than the fonts' own version strings: a package's
// version changes with every upgrade that can change its files (Debian's
// patches included), and bitmap fonts carry no version of their own. The
// library is found by its file name, which stays when its package is renamed.
std::string installedVersions(const std::vector<DigestCase>& cases)
{
    std::vector<std::string> packages = {installedVersion("*/libfreetype.so.6")};
    for (const DigestCase& c : cases) {
        if (c.font.rfind(GLYPHKILN_FIXTURES, 0) == 0)
            continue;
        const std::string package = installedVersion(c.font);
        if (std::find(packages.begin(), packages.end(), package) == packages.end())
            packages.push_back(package);
    }
    std::string versions;
    for (const std::string& package : packages)
        versions += (versions.empty() ? "" : ", ") + package;
    return versions;
}

} // namespace glyphkiln::test
