// The system's console window, as far as it differs between systems.
#pragma once

namespace mola {

// Readies the system's console: on Windows it shows the program's UTF-8 text as such (file
// names with letters outside ASCII); elsewhere there is nothing to do.
void PrepareConsole();

}  // namespace mola
