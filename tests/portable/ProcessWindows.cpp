/*
 * Runs a child program on Windows through CreateProcessW. Arguments are converted to UTF-16 and
 * quoted into one command line. NUL and the capture files in a scratch directory are opened as
 * inheritable handles and become the child's standard handles, and requested variables are set in
 * this process only around the call. wait blocks for the child, maps its exit code to the POSIX
 * range and reads the captures back with "\r\n" turned into "\n". The destructor terminates a
 * child that wait never collected.
 */
#include "Process.h"

#include "Files.h"

#include <windows.h>

namespace glyphkiln::portable {

namespace {

std::wstring wide(const std::string& text)
{
    // The first call measures the UTF-16 length and the second fills a string of exactly that
    // size; an empty text gives an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring converted(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), converted.data(), length);
    return converted;
}

// One argument as the C runtime's parser reads it back: quoted when it holds
// spaces or quotes (or is empty), backslashes doubled only before a quote.
std::wstring quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring result = L"\"";
    // Backslashes are held back until the next character shows whether they precede a quote: n of
    // them become 2n + 1 before a quote and stay n otherwise.
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        result.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(2 * backslashes, L'\\');
    return result + L"\"";
}

HANDLE inheritable(const std::string& path, DWORD access, DWORD creation)
{
    // bInheritHandle is TRUE so that CreateProcessW, called with inheritance on, hands these
    // handles to the child; sharing read, write and delete keeps them from refusing other opens of
    // the same files.
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, TRUE};
    return CreateFileW(wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &attributes,
                       creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The programs' text output ends its lines with "\r\n" on Windows, as the C
// runtime writes text there; the tests read "\n" on both systems.
std::string text(const std::vector<uint8_t>& bytes)
{
    std::string read;
    // A '\r' is dropped only when a '\n' follows, so a\r\nb\r becomes a\nb\r.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n')
            read += char(bytes[i]);
    return read;
}

} // namespace

// A null hProcess marks that there is no child to wait for, after a failed start or after wait.
struct Process::Handles {
    PROCESS_INFORMATION process = {};
    ScratchDirectory capture;
};

Process::Process(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingDirectory, const std::vector<std::pair<std::string, std::string>>& environment)
    : handles(new Handles)
{
    // The quoted program is the first token of the command line, which CreateProcessW reads when
    // no application name is given; it may write into the buffer, hence the non-const data().
    std::wstring commandLine = quoted(wide(program));
    for (const std::string& argument : arguments)
        commandLine += L" " + quoted(wide(argument));
    // The variables are set in this process while the child is made, which
    // copies them; the tests start programs from one thread.
    std::vector<std::pair<std::wstring, std::wstring>> previous;
    for (const auto& [name, value] : environment) {
        wchar_t old[32768];
        // A length of 0, as for an unset variable, is saved as empty and restored below by
        // removing the variable.
        const DWORD length = GetEnvironmentVariableW(wide(name).c_str(), old, 32768);
        previous.emplace_back(wide(name), length > 0 ? std::wstring(old, length) : std::wstring());
        SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str());
    }
    const HANDLE input = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = inheritable(handles->capture / "out", GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = inheritable(handles->capture / "err", GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = out;
    startup.hStdError = err;
    // On failure the zeroed process information makes wait return the -1000 result and the
    // destructor skip termination.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        wide(workingDirectory).c_str(), &startup, &handles->process))
        handles->process = {};
    // The child holds its own inherited copies, so this process closes its own whether or not the
    // start succeeded.
    for (const HANDLE handle : {input, out, err})
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    for (const auto& [name, value] : previous)
        SetEnvironmentVariableW(name.c_str(), value.empty() ? nullptr : value.c_str());
}

Process::~Process()
{
    if (handles->process.hProcess != nullptr) {
        // Terminating and then waiting without limit makes sure the child has ended before
        // Handles, and with it the scratch directory holding the capture files, is deleted.
        TerminateProcess(handles->process.hProcess, 1);
        WaitForSingleObject(handles->process.hProcess, INFINITE);
        CloseHandle(handles->process.hProcess);
        CloseHandle(handles->process.hThread);
    }
    delete handles;
}

ProcessResult Process::wait()
{
    ProcessResult result;
    if (handles->process.hProcess == nullptr)
        return result;
    DWORD code = 0;
    if (WaitForSingleObject(handles->process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(handles->process.hProcess, &code))
        result.exitCode = int(code) >= -128 && int(code) < 0 ? int(code) : int(static_cast<signed char>(code & 0xFF));
    CloseHandle(handles->process.hProcess);
    CloseHandle(handles->process.hThread);
    // Zeroing after closing stops the destructor from terminating or closing these handles again.
    handles->process = {};
    result.out = text(readFile(handles->capture / "out"));
    result.err = text(readFile(handles->capture / "err"));
    return result;
}

OpenFile::OpenFile(const std::string& path)
{
    // Share mode 0 makes every other open of the file fail while this handle lives.
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // -1 marks failure, as on POSIX, which isOpen relies on.
    handle = file == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(file);
}

OpenFile::~OpenFile()
{
    if (handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle));
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory,
                         const std::vector<std::pair<std::string, std::string>>& environment)
{
    return Process(program, arguments, workingDirectory, environment).wait();
}

} // namespace glyphkiln::portable
