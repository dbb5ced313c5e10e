/*
 * Switches the Windows console's input and output code pages to UTF-8; elsewhere it does nothing.
 */
#include "system/terminal.h"

#include "system/windows_api.h"

namespace mola {

void PrepareConsole() {
#ifdef _WIN32
  ::SetConsoleOutputCP(CP_UTF8);
  ::SetConsoleCP(CP_UTF8);
#endif
}

}  // namespace mola
