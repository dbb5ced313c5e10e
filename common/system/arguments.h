// The program's arguments as UTF-8 text on every system: on Windows taken from the wide command
// line, so that a folder named with letters outside the code page arrives whole.
#pragma once

#include <string>
#include <vector>

namespace mola {

// The arguments after the program's name (`argc` and `argv` as main has them).
std::vector<std::string> ArgumentsOf(int argc, char** argv);

}  // namespace mola
