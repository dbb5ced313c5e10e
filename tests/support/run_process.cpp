/*
 * Starts a built program with its standard input read from a file and its standard output and
 * error written together to a second file, through CreateProcessW with inherited handles on
 * Windows and fork and execv elsewhere. The constructor writes the input file and starts the
 * program, Running polls it, Kill ends it, and Wait reaps it, takes its exit code, reads the
 * output with each CR LF as LF, and removes both files. `ended_` marks a process already reaped or
 * never started, and every method checks it first. A start failure sets `ended_` and
 * `start_error_`, and Wait then returns that text as the output.
 */
#include "run_process.h"

#include <fstream>

#ifdef _WIN32
#include "system/windows_api.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "test_support.h"

namespace ts {

namespace fs = std::filesystem;

namespace {

constexpr const char* kInput = ".stdin.txt";
constexpr const char* kOutput = ".stdout.txt";

#ifdef _WIN32
// One argument of a command line, quoted the way the C runtime splits it again.
std::wstring Quoted(const std::wstring& arg) {
  // Example: the argument a\"b (a, backslash, quote, b) becomes "a\\\"b": the one backslash before
  // a quote becomes 2*1+1 = 3 backslashes, and the quote follows.
  std::wstring q = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote. Before any other character they are copied as they
    // came.
    q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    q += c;
  }
  q.append(2 * backslashes, L'\\');
  return q + L"\"";
}

std::wstring Wide(const std::string& utf8) {
  // The bytes are taken as UTF-8 through u8string, so the native wide text holds the same
  // characters.
  return fs::path(std::u8string(utf8.begin(), utf8.end())).native();
}
#endif

}  // namespace

StartedProgram::StartedProgram(const std::string& exe, const fs::path& dir, const std::string& input,
                               const std::vector<std::string>& args, const fs::path& io)
    : io_(io.empty() ? dir : io) {
  {
    std::ofstream in(io_ / kInput, std::ios::binary | std::ios::trunc);
    in << input;
  }
  // Made absolute because the child runs in `dir`, and a relative name would be looked up there
  // instead.
  const fs::path program = fs::absolute(fs::path(exe));
#ifdef _WIN32
  // The handles are inheritable, and CreateProcessW's inherit flag is TRUE, so the child gets both
  // as its standard handles.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE in = ::CreateFileW((io_ / kInput).c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE out = ::CreateFileW((io_ / kOutput).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) {
    start_error_ = "cannot open the input or output file: system error " + std::to_string(::GetLastError());
    if (in != INVALID_HANDLE_VALUE) ::CloseHandle(in);
    if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
    ended_ = true;
    return;
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = out;
  PROCESS_INFORMATION pi{};
  std::wstring command = Quoted(program.native());
  for (const std::string& a : args) command += L" " + Quoted(Wide(a));
  const BOOL started =
      ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi);
  // Read before CloseHandle can overwrite the error. The parent then closes its own copies of the
  // files.
  const DWORD start_error = ::GetLastError();
  ::CloseHandle(in);
  ::CloseHandle(out);
  if (!started) {
    start_error_ = "CreateProcessW failed with system error " + std::to_string(start_error);
    ended_ = true;
    return;
  }
  ::CloseHandle(pi.hThread);
  // The thread handle is closed at once, and the process handle is kept for the waits and the exit
  // code.
  handle_ = pi.hProcess;
#else
  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Everything the child needs, the argv and the file names, is built before the fork, so the
  // child allocates nothing.
  const std::string in_name = (io_ / kInput).string(), out_name = (io_ / kOutput).string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child: only async-signal-safe calls until exec.
    const int in = ::open(in_name.c_str(), O_RDONLY);
    const int out = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The chain stops at the first failing step, and any failure or an execv that returns ends the
    // child with 127.
    if (in >= 0 && out >= 0 && ::chdir(dir.c_str()) == 0 && ::dup2(in, 0) >= 0 && ::dup2(out, 1) >= 0 &&
        ::dup2(out, 2) >= 0)
      ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // No child exists, so `ended_` makes every later method skip it.
  if (pid < 0) {
    start_error_ = std::string("fork: ") + std::strerror(errno);
    ended_ = true;
    return;
  }
  pid_ = pid;
#endif
}

StartedProgram::~StartedProgram() {
  if (!ended_) {
    Kill();
    Wait();
  }
}

bool StartedProgram::Running() {
  if (ended_) return false;
#ifdef _WIN32
  if (::WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT) return true;
  DWORD code = 0;
  // The handle is closed here and `ended_` is set below, so no other method touches the handle
  // again.
  exit_code_ = ::GetExitCodeProcess(handle_, &code) ? static_cast<int>(code) : -1;
  ::CloseHandle(handle_);
#else
  int status = 0;
  const pid_t r = ::waitpid(static_cast<pid_t>(pid_), &status, WNOHANG);
  if (r == 0) return true;
  // A child killed by a signal has no exit status and gives -1, while Windows reports 255 after
  // TerminateProcess.
  exit_code_ = r > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  ended_ = true;
  return false;
}

void StartedProgram::Kill() {
  // Kill leaves `ended_` alone, so Wait or the destructor still reaps the process and removes the
  // files.
  if (ended_) return;
#ifdef _WIN32
  ::TerminateProcess(handle_, 255);
#else
  ::kill(static_cast<pid_t>(pid_), SIGKILL);
#endif
}

RunResult StartedProgram::Wait() {
  if (!ended_) {
#ifdef _WIN32
    ::WaitForSingleObject(handle_, INFINITE);
    DWORD code = 0;
    exit_code_ = ::GetExitCodeProcess(handle_, &code) ? static_cast<int>(code) : -1;
    ::CloseHandle(handle_);
#else
    int status = 0;
    pid_t r;
    do r = ::waitpid(static_cast<pid_t>(pid_), &status, 0);
    while (r < 0 && errno == EINTR);
    exit_code_ = r > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    ended_ = true;
  }
  // When the start failed, the error text is the output and the exit code stays -1.
  RunResult result{exit_code_, start_error_.empty() ? WithLf(ReadFile(io_ / kOutput)) : start_error_};
  std::error_code ec;
  // The files are removed even after a failed start, and the error_code overload means no
  // exception comes from a missing file.
  fs::remove(io_ / kInput, ec);
  fs::remove(io_ / kOutput, ec);
  return result;
}

RunResult RunProgram(const std::string& exe, const fs::path& dir, const std::string& input,
                     const std::vector<std::string>& args) {
  StartedProgram p(exe, dir, input, args);
  return p.Wait();
}

}  // namespace ts
