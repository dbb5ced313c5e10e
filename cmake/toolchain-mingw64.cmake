# Cross build of native 64-bit Windows console programs with MinGW-w64 (POSIX thread model).
# The programs link libgcc, libstdc++ and winpthread statically, so each .exe runs without DLLs
# beside it. Test programs run under Wine through CMAKE_CROSSCOMPILING_EMULATOR (test discovery
# and ctest alike; see scripts/wine-run.sh), in a Wine prefix inside the build folder so that nothing
# is kept in $HOME.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static takes the static libgcc, libstdc++ and libwinpthread instead of their DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(MOLA_WINE NAMES wine)
if(MOLA_WINE AND NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR /bin/sh ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
  # Run by ctest before and after the tests (the emulator fixtures of the top-level
  # CMakeLists.txt): one Wine server and its services for the whole run instead of a new
  # start every few test programs.
  set(MOLA_TEST_SETUP ${CMAKE_CROSSCOMPILING_EMULATOR} --start-server)
  set(MOLA_TEST_CLEANUP ${CMAKE_CROSSCOMPILING_EMULATOR} --stop-server)
endif()
