#pragma once

#include <string>
#include <utility>
#include <vector>

namespace glyphkiln::portable {

/// How a program run ended and what it printed.
struct ProcessResult {
    int exitCode = -1000; ///< the exit code; -1000 when it could not be started or waited for
    std::string out;      ///< standard output
    std::string err;      ///< standard error
};

/// A program started with its own arguments (no shell) in a working directory,
/// its standard output and error captured in files, its standard input empty:
/// fork and exec on POSIX, CreateProcess on Windows (ProcessPosix.cpp,
/// ProcessWindows.cpp).
class Process {
public:
    Process(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& workingDirectory,
            const std::vector<std::pair<std::string, std::string>>& environment = {});
    /// Kills the program if it still runs.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    /// Waits for the program to end.
    ProcessResult wait();

private:
    struct Handles;
    Handles* handles;
};

/// Starts a program and waits for it.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory,
                         const std::vector<std::pair<std::string, std::string>>& environment = {});

} // namespace glyphkiln::portable
