// windows.h as the system layer includes it, the one place that says how: without its min and
// max macros (std::min and std::max stay usable) and without the rarely used parts of the API.
// Internal (not installed): for the system layer's own sources and the tests' process start.
// On other systems it includes nothing.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef ReplaceFile  // windows.h's name for ReplaceFileW; ours is mola::ReplaceFile
#endif
