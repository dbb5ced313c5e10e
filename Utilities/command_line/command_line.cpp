/*
 * Builds the program's command line on CLI11: the constructor registers a --version flag and, when
 * asked, an optional FOLDER positional, and Parse reads argv into them. Parse returns an exit code
 * when the program should end at once (0 after help or the version, 2 after a usage error, an
 * empty argument or a missing folder) and nullopt when the run goes on. A given folder becomes the
 * working folder before Parse returns.
 */
#include "command_line.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "base/error.h"
#include "mola_version.h"
#include "system/arguments.h"
#include "system/native_file.h"
#include "system/paths.h"

namespace mola {

namespace fs = std::filesystem;

CommandLine::CommandLine(std::string program, std::string summary, std::string details, bool folder_argument)
    : program_(std::move(program)), app_(std::move(summary), program_) {
  app_.footer(std::move(details));
  app_.add_flag("--version", version_, "Show the program's name and version, and end");
  if (folder_argument) app_.add_option("FOLDER", folder_, "The working folder (default: the current folder)");
}

std::optional<int> CommandLine::Parse(int argc, char** argv) {
  std::vector<std::string> args = ArgumentsOf(argc, argv);
  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  try {
    app_.parse(args);
  } catch (const CLI::CallForHelp&) {
    std::cout << app_.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << program_ << ": " << Printable(e.what()) << "\n"
              << "Run " << program_ << " --help for the usage.\n";
    return 2;
  }
  // An empty argument is a mistake, most often an unset variable ("$d"): never taken as none.
  for (const CLI::Option* option : app_.get_options()) {
    // Flags expect no value (their expected minimum is 0), so only options that take a value and
    // were given are checked.
    if (option->count() == 0 || option->get_expected_min() == 0) continue;
    for (const std::string& value : option->results()) {
      if (!value.empty()) continue;
      const std::string name = option->get_positional() ? option->get_name() : option->get_name(false, true);
      std::cerr << program_ << ": the argument " << name << " is empty (an unset variable?)"
                << (option->get_positional() && name == "FOLDER" ? "; leave it out for the current folder" : "")
                << "\nRun " << program_ << " --help for the usage.\n";
      return 2;
    }
  }
  // Checked after the empty-argument loop, so an empty argument given with --version still ends
  // with 2.
  if (version_) {
    std::cout << program_ << " " << mola::kVersion << "\n";
    return 0;
  }
  if (!folder_.empty()) {
    const fs::path folder = PathOf(folder_);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      std::cerr << program_ << ": the working folder " << Quoted(folder_) << " does not exist\n";
      return 2;
    }
    // The folder is stored absolute, resolved against the current folder at this point.
    SetWorkingFolder(fs::absolute(folder, ec));
  }
  return std::nullopt;
}

}  // namespace mola
