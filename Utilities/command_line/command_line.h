// The command line both programs share: -h/--help (usage on standard output), --version (the
// program's name and the project's version), an optional working folder, and each program's
// own options, added to app(). Parsing touches no file. Arguments are taken as UTF-8 text on
// every system (system/arguments.h). Apart from the library, so that a host of the library
// needs no argument parser; not installed.
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>
#include <string>

namespace mola {

class CommandLine {
 public:
  // `summary` is the first line of the help; `details` follow the options: what the program
  // reads and writes, the folder layout, its questions, its exit statuses. A program that takes
  // no working folder (`folder_argument` false) adds its own positional arguments.
  CommandLine(std::string program, std::string summary, std::string details, bool folder_argument = true);

  CLI::App& app() { return app_; }

  // Parses the arguments. Returns the exit status when the program ends here: 0 after --help
  // or --version; 2 after a usage error, written to standard error naming the argument, or a
  // working folder that does not exist. Otherwise std::nullopt, and the working folder is set
  // (the current folder when none is given).
  std::optional<int> Parse(int argc, char** argv);

 private:
  std::string program_;
  CLI::App app_;
  std::string folder_;
  bool version_ = false;
};

}  // namespace mola
