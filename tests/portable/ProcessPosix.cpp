/*
 * Runs a child program on POSIX. The constructor forks, and the child points its input at
 * /dev/null and its output and error at files in a scratch directory before exec. wait reaps the
 * child and reads those files back. The destructor kills and reaps a child that wait never
 * collected, then deleting Handles removes the capture files.
 */
#include "Process.h"

#include "Files.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glyphkiln::portable {

struct Process::Handles {
    pid_t child = -1;
    ScratchDirectory capture;
};

Process::Process(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingDirectory, const std::vector<std::pair<std::string, std::string>>& environment)
    : handles(new Handles)
{
    const std::string out = handles->capture / "out";
    const std::string err = handles->capture / "err";
    // Flushing before fork keeps output still buffered in this process from being written a second
    // time when the child's freopen closes its copy of stdout.
    std::fflush(nullptr);
    handles->child = fork();
    // The parent returns here, and so does a failed fork, which leaves child at -1; only the child
    // goes on.
    if (handles->child != 0)
        return;
    const int input = open("/dev/null", O_RDONLY);
    // 126 marks a failed setup and 127 a failed exec; _exit skips the exit handlers and stdio
    // buffers the child inherited.
    if (chdir(workingDirectory.c_str()) != 0 || input < 0 || dup2(input, STDIN_FILENO) < 0 ||
        !std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
        _exit(126);
    for (const auto& [name, value] : environment)
        setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so program must be a path to the file.
    execv(program.c_str(), argv.data());
    _exit(127);
}

Process::~Process()
{
    if (handles->child > 0) {
        kill(handles->child, SIGKILL);
        waitpid(handles->child, nullptr, 0);
    }
    delete handles;
}

ProcessResult Process::wait()
{
    ProcessResult result;
    int status = 0;
    if (handles->child <= 0 || waitpid(handles->child, &status, 0) != handles->child)
        return result;
    handles->child = -1;
    if (WIFEXITED(status))
        result.exitCode = int(static_cast<signed char>(WEXITSTATUS(status)));
    const auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    result.out = text(readFile(handles->capture / "out"));
    result.err = text(readFile(handles->capture / "err"));
    return result;
}

OpenFile::OpenFile(const std::string& path) : handle(open(path.c_str(), O_RDONLY)) {}

OpenFile::~OpenFile()
{
    if (handle != -1)
        close(int(handle));
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory,
                         const std::vector<std::pair<std::string, std::string>>& environment)
{
    return Process(program, arguments, workingDirectory, environment).wait();
}

} // namespace glyphkiln::portable
