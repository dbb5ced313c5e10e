// The test programs' process start on POSIX systems: fork and exec, the input and the output
// through files in the working folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "process.h"

namespace ts {

namespace fs = std::filesystem;

namespace {

// Both files are named relative to `dir`: the parent writes the input there and the child opens
// both names after its chdir.
constexpr const char* kInput = ".stdin.txt";
constexpr const char* kOutput = ".stdout.txt";

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

StartedProgram::StartedProgram(const std::string& exe, const fs::path& dir, const std::string& input,
                               const std::vector<std::string>& args)
    : dir_(dir) {
  {
    // The inner block closes the stream, so the input is on disk before the child opens it.
    std::ofstream in(dir / kInput, std::ios::binary | std::ios::trunc);
    in << input;
  }
  std::vector<std::string> argv_text{exe};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    // These pointers point into `argv_text`, which the fork copies into the child, so they stay
    // valid up to execv.
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    // 126 marks a failed chdir or open, and 127 an execv that returned; Wait reports either one as
    // the exit code.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int in = ::open(kInput, O_RDONLY);
    const int out = ::open(kOutput, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // A failed fork gives -1 here, and every method skips a `handle_` that is not positive.
  handle_ = pid;
}

StartedProgram::~StartedProgram() {
  if (handle_ > 0 && !ended_) {
    Kill();
    Wait();
  }
}

bool StartedProgram::Running() {
  if (ended_ || handle_ <= 0) return false;
  int status = 0;
  // WNOHANG gives 0 while the child runs; any other result, an error included, counts as the end.
  const pid_t r = ::waitpid(static_cast<pid_t>(handle_), &status, WNOHANG);
  if (r == 0) return true;
  ended_ = true;
  // Only a normal exit gives a code, so a child ended by Kill's SIGKILL gives -1.
  exit_code_ = r > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return false;
}

void StartedProgram::Kill() {
  if (handle_ > 0 && !ended_) ::kill(static_cast<pid_t>(handle_), SIGKILL);
}

RunResult StartedProgram::Wait() {
  if (handle_ > 0 && !ended_) {
    int status = 0;
    pid_t r;
    // The wait is retried when a signal interrupts it, so the child is always reaped.
    do r = ::waitpid(static_cast<pid_t>(handle_), &status, 0);
    while (r < 0 && errno == EINTR);
    ended_ = true;
    exit_code_ = r > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  RunResult result{exit_code_, Slurp(dir_ / kOutput)};
  std::error_code ec;
  // The error_code overload keeps a missing file from throwing.
  fs::remove(dir_ / kInput, ec);
  fs::remove(dir_ / kOutput, ec);
  return result;
}

RunResult RunProgram(const std::string& exe, const fs::path& dir, const std::string& input,
                     const std::vector<std::string>& args) {
  StartedProgram p(exe, dir, input, args);
  return p.Wait();
}

}  // namespace ts
