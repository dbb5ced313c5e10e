/*
 * Collects the arguments after the program name as UTF-8 strings, from the wide command line on
 * Windows and from argv elsewhere.
 */
#include "system/arguments.h"

#include <filesystem>

#include "system/native_file.h"

#ifdef _WIN32
#include "system/windows_api.h"
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace mola {

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
  std::vector<std::string> args;
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int count = 0;
  // Index 0 is the program itself; if the call fails, the list stays empty.
  if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) args.push_back(PathText(std::filesystem::path(wide[i])));
    ::LocalFree(wide);
  }
#else
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
#endif
  return args;
}

}  // namespace mola
