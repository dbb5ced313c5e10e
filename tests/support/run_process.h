// Starting the built programs from tests: in a given working folder, with a text on their
// standard input and their standard output and error caught together. The one test file that
// differs by platform (CreateProcessW on Windows, fork and exec elsewhere). Not named
// process.h: MinGW-w64's pthread.h includes the C runtime's <process.h>, and the tests'
// include path would give it this file instead.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ts {

struct RunResult {
  int exit_code = -1;  // -1: the program did not end by itself (killed, or not started)
  std::string out;     // standard output and standard error, interleaved, each CR LF as LF
};

// A program running in the background, for tests that stop it midway. Its input and output
// go through files (.stdin.txt, .stdout.txt) in `io`, by default its working folder, removed
// by Wait; two programs started together in one folder each need an `io` folder of their own.
class StartedProgram {
 public:
  StartedProgram(const std::string& exe, const std::filesystem::path& dir, const std::string& input,
                 const std::vector<std::string>& args, const std::filesystem::path& io = {});
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  bool Running();
  void Kill();       // ends it at once, as a killed process ends (no clean-up of its own)
  RunResult Wait();  // waits for its end

 private:
  std::filesystem::path io_;
  void* handle_ = nullptr;  // the process handle (Windows)
  long long pid_ = -1;      // the process id (elsewhere)
  int exit_code_ = -1;
  bool ended_ = false;
  std::string start_error_;
};

// Runs a built program in `dir` with `input` on its standard input and waits for it.
RunResult RunProgram(const std::string& exe, const std::filesystem::path& dir, const std::string& input = "",
                     const std::vector<std::string>& args = {});

}  // namespace ts
