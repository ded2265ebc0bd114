#pragma once

#include <memory>
#include <string>

namespace glyphkiln {

/// A private folder in the system's temporary directory ($TMPDIR or /tmp) for
/// files a tool reads and then throws away. It is removed with everything in
/// it when the value goes, and also when SIGINT, SIGTERM, SIGHUP, SIGQUIT or
/// SIGABRT ends the process: the handler removes it with async-signal-safe
/// calls only, then passes the signal on to whatever handled it before (by
/// default, ending the process by it). On Windows the folder is in the
/// system's temporary folder (TMP or TEMP) and goes likewise on Ctrl-C,
/// Ctrl-Break and closing the console (ScratchFolderWindows.cpp). One folder
/// at a time per process.
class ScratchFolder {
public:
    /// Creates "<temporary directory>/<prefix>.XXXXXX"; null, with errno set,
    /// when it cannot be made or another scratch folder is alive.
    static std::unique_ptr<ScratchFolder> create(const std::string& prefix);
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    /// The folder's path.
    const std::string& path() const { return directory; }

private:
    explicit ScratchFolder(std::string created) : directory(std::move(created)) {}

    std::string directory;
};

} // namespace glyphkiln
