/*
 * Shared test helpers: fixed font paths, a temporary directory that removes itself, child-process
 * runs with captured output and optional limits, and small file and text utilities. RunningProgram
 * forks a child that sends its streams into files inside its own TemporaryDirectory, applies the
 * RunOptions and then execs the program. wait reaps the child and reads those files back into a
 * RunResult. runProgram and runConverter build a RunningProgram and wait on it at once. The
 * RunningProgram destructor kills and reaps a child that was never waited for.
 */
#include "TestSupport.h"

#include "image/ImageFile.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

namespace glyphkiln::test {

// The line ends with a space before its line break, and a comparison against the converter's
// output has to keep both.
const char* const usageLine =
    "Usage: Glyphkiln <font file name> [-size <point size>] [-xOffsetFix <fix type>] [-textureFormat <format>] "
    "[-noXOffsetWarnings] [-name <name>] [-codePage <code page>] [-charMap <file>] [-modDir <mod folder>] "
    "[-language <language>] [-pk4 <archive>] [-supersample <n>] [-pageSize <pixels>] [-target <game>] "
    "[-chars <list>] [-charsFrom <file>] \n";
const char* const dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const nimbusSansOtf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const char* const nimbusSansType1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
const char* const nimbusRomanType1 = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";
const char* const fixedPcfGz = "/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz";

// The path is built on the fixture directory that the GLYPHKILN_FIXTURES macro names.
std::string tinyBdf()
{
    return std::string(GLYPHKILN_FIXTURES) + "/tiny.bdf";
}

TemporaryDirectory::TemporaryDirectory()
{
    // An unset or empty TMPDIR falls back to /tmp.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/glyphkiln-test-XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy
    // of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // If mkdtemp fails, `directory` stays empty: path() is then empty and the destructor removes
    // nothing.
    if (mkdtemp(buffer.data()) != nullptr)
        directory = buffer.data();
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    if (!directory.empty()) {
        // Tests may take write permission away; give it back so removal works.
        std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        // Errors go into `ignored` instead of throwing from a destructor. Only the top directory
        // gets its permissions restored.
        std::filesystem::remove_all(directory, ignored);
    }
}

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

namespace {

// In the child: everything a run's options ask for, then the program.
[[noreturn]] void startChild(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& workingDirectory, const RunOptions& options, const std::string& outPath,
                             const std::string& errPath)
{
    // Set-up failures exit with 126 and a failed execv exits with 127, the codes shells use for
    // these cases. _exit skips the atexit handlers and the stdio buffers copied from the parent.
    if (chdir(workingDirectory.c_str()) != 0)
        _exit(126);
    if (!std::freopen(errPath.c_str(), "w", stderr))
        _exit(126);
    if (options.closedOutput) {
        // Both pipe ends are closed after dup2, so no process holds the read end. The program's
        // first write to stdout then raises SIGPIPE, or fails with EPIPE if that signal is
        // ignored.
        int ends[2];
        if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0)
            _exit(126);
        close(ends[0]);
        close(ends[1]);
    } else if (!std::freopen(outPath.c_str(), "w", stdout)) {
        _exit(126);
    }
    // A value of 0 leaves that limit unset. Any other value sets both the soft and the hard limit,
    // so the program cannot raise it back.
    const std::pair<int, uint64_t> limits[] = {{RLIMIT_FSIZE, options.fileSizeLimit},
                                               {RLIMIT_AS, options.memoryLimit}};
    for (const auto& [resource, value] : limits) {
        const rlimit limit = {rlim_t(value), rlim_t(value)};
        if (value > 0 && setrlimit(resource, &limit) != 0)
            _exit(126);
    }
    // An existing variable of the same name is overwritten. The change happens after fork, so only
    // the child sees it.
    for (const auto& [name, value] : options.environment)
        setenv(name.c_str(), value.c_str(), 1);
    // argv[0] is the program path itself, and the array ends with the null pointer that execv
    // requires. execv takes char* but does not modify the strings, which is why the const_cast is
    // used.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

} // namespace

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& workingDirectory, const RunOptions& options)
{
    // The child's freopen creates these files inside `capture`, and they are removed together with
    // this object.
    const std::string outPath = capture / "out";
    const std::string errPath = capture / "err";
    // Flushes every stdio stream so that text still buffered in the parent is not written a second
    // time from the child's copy of the buffer.
    std::fflush(nullptr);
    // If fork fails, child is -1 and wait returns the default RunResult, whose exitStatus is
    // -1000.
    child = fork();
    if (child == 0)
        startChild(program, arguments, workingDirectory, options, outPath, errPath);
}

RunningProgram::~RunningProgram()
{
    // SIGKILL cannot be caught, so the following waitpid returns and reaps the child instead of
    // leaving a zombie.
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

void RunningProgram::signal(int number) const
{
    // The guard matters because kill with -1 would signal every process the caller is allowed to
    // signal.
    if (child > 0)
        kill(child, number);
}

std::string RunningProgram::outputSoFar() const
{
    // The file is read while the program may still be writing it, so the text can end in the
    // middle of a line.
    return slurp(capture / "out");
}

RunResult RunningProgram::wait()
{
    RunResult result;
    int status = 0;
    // A failed fork or a second call to wait returns the default result, whose exitStatus is
    // -1000.
    if (child <= 0 || waitpid(child, &status, 0) != child)
        return result;
    // child is cleared at once, so the destructor and signal() never touch a pid that has already
    // been reaped.
    child = -1;
    if (WIFEXITED(status))
        result.exitStatus = static_cast<signed char>(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    // The files are read only after the child has ended, so both are complete.
    result.out = slurp(capture / "out");
    result.err = slurp(capture / "err");
    return result;
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& workingDirectory, const RunOptions& options)
{
    // The temporary RunningProgram lives until the end of the full expression, so wait reads its
    // capture files before they are removed.
    return RunningProgram(program, arguments, workingDirectory, options).wait();
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& workingDirectory, uint64_t fileSizeLimit)
{
    RunOptions options;
    options.fileSizeLimit = fileSizeLimit;
    return runProgram(program, arguments, workingDirectory, options);
}

RunResult runConverter(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                       const RunOptions& options)
{
    return runProgram(GLYPHKILN_BINARY, arguments, workingDirectory, options);
}

RunResult runConverter(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                       uint64_t fileSizeLimit)
{
    return runProgram(GLYPHKILN_BINARY, arguments, workingDirectory, fileSizeLimit);
}

bool waitUntil(const std::function<bool()>& condition)
{
    // 10000 tries, 2 ms apart, give about 20 seconds plus the time the condition itself takes. One
    // more check follows the last sleep.
    for (int step = 0; step < 10000; ++step) {
        if (condition())
            return true;
        usleep(2000);
    }
    return condition();
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A final line without a trailing \n is kept, a trailing \n adds no empty line, and blank
    // lines inside the text stay. For example, "a\n\nb\n" gives "a", "", "b". Empty text gives no
    // lines.
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file yields an empty vector, which looks the same as an empty file.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Write errors are not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool exists(const std::string& path)
{
    struct stat info;
    // stat follows symbolic links, so a link to nothing counts as absent.
    return stat(path.c_str(), &info) == 0;
}

std::vector<std::string> listDirectory(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code ignored;
    // A directory that cannot be opened yields an empty list. Names are sorted by byte value, so
    // the result does not depend on the file system's order.
    for (const auto& entry : std::filesystem::directory_iterator(path, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string relativePath(const std::string& target, const std::string& from)
{
    return std::filesystem::relative(target, from).string();
}

void startImages()
{
    // A function-local static is initialised once, even when several threads call this, so
    // startImageLibrary runs at most once per process.
    static const bool started = [] {
        startImageLibrary();
        return true;
    }();
    (void)started;
}

std::string missingSizeWarnings(const std::string& directory, const std::vector<int>& sizes)
{
    std::string lines;
    // For example, directory "out" with sizes {24} gives one line naming fontImage_24.dat. An
    // empty list gives an empty string.
    for (int size : sizes)
        lines += "Warning: \"" + directory + "\" lacks fontImage_" + std::to_string(size) +
                 ".dat, which the engine needs to load the font.\n";
    return lines;
}

std::map<std::string, std::vector<uint8_t>> filesBelow(const std::string& root)
{
    std::map<std::string, std::vector<uint8_t>> files;
    // Unlike listDirectory, this throws when a directory cannot be read. Keys are paths relative
    // to root, so the map keeps them sorted by path.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()] = readFile(entry.path().string());
    return files;
}

} // namespace glyphkiln::test
