#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace glyphkiln::test {

/// System fonts of several formats that the set-up script installs.
extern const char* const dejaVuSans;       ///< TrueType
extern const char* const nimbusSansOtf;    ///< OpenType/CFF
extern const char* const nimbusSansType1;  ///< Type 1
extern const char* const nimbusRomanType1; ///< Type 1, serif
extern const char* const fixedPcfGz;       ///< gzip-compressed PCF bitmap font
/// A small BDF fixture of the project's own.
std::string tinyBdf();

/// A fresh directory under the system's temporary directory, removed with its content.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::string& path() const { return directory; }
    /// `path()` + "/" + name.
    std::string operator/(const std::string& name) const { return directory + "/" + name; }

private:
    std::string directory;
};

/// What a run of a program printed and how it ended.
struct RunResult {
    int exitStatus = -1000;   ///< the exit status as a signed byte (-1 for 255); -1000 if killed by a signal
    int signal = 0;           ///< the signal that ended it, or 0
    std::string out;          ///< standard output
    std::string err;          ///< standard error
};

/// How a program is run besides its arguments.
struct RunOptions {
    /// Above 0: the largest file it may write (RLIMIT_FSIZE), as `ulimit -f` sets it.
    uint64_t fileSizeLimit = 0;
    /// Above 0: its address space in bytes (RLIMIT_AS), as `ulimit -v` sets it.
    uint64_t memoryLimit = 0;
    /// Its standard output is a pipe whose reading end is closed, as after `| head`.
    bool closedOutput = false;
    /// Variables added to its environment.
    std::vector<std::pair<std::string, std::string>> environment;
};

/// A program started in the background, its output captured in files.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingDirectory, const RunOptions& options = {});
    /// Kills the program if it still runs.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    /// Sends a signal to the program.
    void signal(int number) const;
    /// What it printed on its standard output so far.
    std::string outputSoFar() const;
    /// Waits for it to end.
    RunResult wait();

private:
    TemporaryDirectory capture;
    int child = -1;
};

/// Runs `program` with `arguments` in `workingDirectory` and waits for it. A
/// `fileSizeLimit` above 0 makes every write beyond that many bytes of a file
/// fail, as on a full disk (RLIMIT_FSIZE).
RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& workingDirectory, uint64_t fileSizeLimit = 0);
RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& workingDirectory, const RunOptions& options);
/// Runs the converter.
RunResult runConverter(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                       uint64_t fileSizeLimit = 0);
RunResult runConverter(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                       const RunOptions& options);
/// Waits, a few milliseconds at a time, until `condition` holds or 20 seconds
/// have passed; true when it held.
bool waitUntil(const std::function<bool()>& condition);

/// The lines of a text, without their line ends.
std::vector<std::string> splitLines(const std::string& text);
/// The whole content of a file; empty if it cannot be read.
std::vector<uint8_t> readFile(const std::string& path);
/// Writes a file, replacing it.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
/// True when the path exists.
bool exists(const std::string& path);
/// Every regular file below a directory, by path relative to it, with its bytes.
std::map<std::string, std::vector<uint8_t>> filesBelow(const std::string& root);
/// Sorted names of the entries of a directory.
std::vector<std::string> listDirectory(const std::string& path);
/// `target` as a path relative to `from` (both absolute), as a font path the
/// converter accepts: it must not begin with "/".
std::string relativePath(const std::string& target, const std::string& from);

/// The converter's usage line, with its line break.
extern const char* const usageLine;

/// The converter's closing warnings for each of `sizes` (standard sizes that
/// `directory` lacks after a successful run), one line each.
std::string missingSizeWarnings(const std::string& directory, const std::vector<int>& sizes);

/// Starts the image library once per process.
void startImages();

} // namespace glyphkiln::test
