# The install as a user and another program meet it (cmake -P, from ctest):
#  1. cmake --install of this build into a prefix in the build folder;
#  2. the installed headers are exactly what the public headers include, nothing internal;
#  3. the host project in host/ configured and built against the prefix with find_package;
#  4. the installed programs run on a copy of the installed example working folder;
#  5. the host reads the watershed table and a rain-gauge file they wrote, then a table with
#     a value that does not convert, whose error names that file and line.
# SETTINGS names the file of this build's settings (tests/CMakeLists.txt); CONFIG the build
# configuration. Everything is written below WORK, in the build folder.
include(${SETTINGS})

# Ends the test with the text as it stands (FATAL_ERROR alone would reflow it).
function(fail text)
  message(NOTICE "${text}")
  message(FATAL_ERROR "install test failed")
endfunction()

# Runs a command; a failure shows its output.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    fail("${what} failed (${status}):\n${out}")
  endif()
endfunction()

unset(ENV{DESTDIR})  # an install that went elsewhere would leave the prefix empty
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# 1. The install.
set(config_arg)
if(CONFIG)
  set(config_arg --config ${CONFIG})
endif()
run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_arg})
foreach(file ${BINDIR}/make_MOLA_bsn${EXE} ${BINDIR}/MOLA_QX_P${EXE} ${BINDIR}/MOLA_QX_T${EXE} ${BINDIR}/MOLA_QX_Q${EXE}
             ${DOCDIR}/README.md ${DOCDIR}/LICENSE
             ${LIBDIR}/cmake/MolaConverters/MolaConvertersConfig.cmake)
  if(NOT EXISTS ${prefix}/${file})
    fail("not installed: ${file}")
  endif()
endforeach()

# 2. The headers the host's source reads from the prefix (it includes the public entry points)
#    against those installed.
if(CXX_COMPILER_ID MATCHES "GNU|Clang")
  execute_process(COMMAND ${CXX_COMPILER} -std=c++20 -MM -I${prefix}/${INCLUDEDIR} ${HOST_SOURCE}/read_converted.cpp
                  RESULT_VARIABLE status OUTPUT_VARIABLE deps ERROR_VARIABLE deps)
  if(NOT status EQUAL 0)
    fail("the public headers do not compile from the prefix alone:\n${deps}")
  endif()
  string(REGEX REPLACE "[ \t\r\n\\\\]+" ";" deps "${deps}")
  set(read)
  foreach(dep ${deps})
    get_filename_component(dep "${dep}" ABSOLUTE)
    if(dep MATCHES "^${prefix}/${INCLUDEDIR}/(.*)$")
      list(APPEND read ${CMAKE_MATCH_1})
    endif()
  endforeach()
  file(GLOB_RECURSE installed RELATIVE ${prefix}/${INCLUDEDIR} ${prefix}/${INCLUDEDIR}/*)
  list(SORT read)
  list(REMOVE_DUPLICATES read)
  list(SORT installed)
  if(NOT read STREQUAL installed)
    fail("the installed headers are not the public ones:\n  installed: ${installed}\n  included:  ${read}")
  endif()
endif()

# 3. The host project, built with this build's compiler (or toolchain) and sanitizer flags.
set(host_args -S ${HOST_SOURCE} -B ${WORK}/host -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix})
if(HOST_FLAGS)  # set only when needed: they would replace the toolchain's linker flags (-static)
  list(APPEND host_args "-DCMAKE_CXX_FLAGS=${HOST_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${HOST_FLAGS}")
endif()
if(CONFIG)
  list(APPEND host_args -DCMAKE_BUILD_TYPE=${CONFIG})
endif()
if(MAKE_PROGRAM)
  list(APPEND host_args -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
if(TOOLCHAIN_FILE)
  # A cross toolchain looks for packages below its target root only: name the package's folder.
  list(APPEND host_args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
                        -DMolaConverters_DIR=${prefix}/${LIBDIR}/cmake/MolaConverters)
else()
  list(APPEND host_args -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()
run("configuring the host project" ${CMAKE_COMMAND} ${host_args})
run("building the host project" ${CMAKE_COMMAND} --build ${WORK}/host ${config_arg})
file(GLOB_RECURSE host_exe ${WORK}/host/read_converted${EXE})
if(NOT host_exe)
  fail("the host project built no read_converted${EXE}")
endif()

# 4. The installed programs on a copy of the installed example folder.
set(run_dir ${WORK}/small-basin)
file(COPY ${prefix}/${DOCDIR}/examples/small-basin DESTINATION ${WORK})

# Runs an installed program in the example folder, its input the file a third argument names
# (if given): it must end with status 0 and a console that holds `ending`.
function(run_installed program ending)
  set(input)
  if(ARGC GREATER 2)
    set(input INPUT_FILE ${ARGV2})
  endif()
  execute_process(COMMAND ${EMULATOR} ${prefix}/${BINDIR}/${program}${EXE} WORKING_DIRECTORY ${run_dir}
                  ${input} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out MATCHES "${ending}")
    fail("the installed ${program} on the installed example (${status}):\n${out}")
  endif()
endfunction()
run_installed(make_MOLA_bsn "Normal ending" ${run_dir}/answers.txt)
run_installed(MOLA_QX_P "MolaQX_pcp normal ending")
run_installed(MOLA_QX_T "MolaQX_tem normal ending")
run_installed(MOLA_QX_Q "MolaQX_str normal ending")

# 5. The host reads what they wrote.
function(read_converted shed rag expect_status expect_out expect_err)
  execute_process(COMMAND ${EMULATOR} ${host_exe} ${shed} ${rag} WORKING_DIRECTORY ${run_dir}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" out "${out}")
  string(REPLACE "\r" "" err "${err}")
  if(NOT status EQUAL expect_status OR NOT out STREQUAL expect_out OR NOT err STREQUAL expect_err)
    fail("read_converted ${shed} ${rag}: status ${status}, expected ${expect_status}\n\
output:\n${out}expected:\n${expect_out}error output:\n${err}expected:\n${expect_err}")
  endif()
endfunction()

read_converted(basin/new_GeoData.txt raing/19960101_rag.tb0 0 "\
library ${VERSION}
basin/new_GeoData.txt: 16 lines taken; LatLong WGS84 grid 20 x 12 from (-100, 49) by 0.1 x 0.1; 7 classes; 8 grids, 7 in the basin
raing/19960101_rag.tb0: 14 lines taken; tb0 \"pcp\" written by MOLA_QX_P, every 24 h; 366 data lines; 7 gauges: \
101 (-99.95, 49.95) 102 (-99.65, 50.05) 103 (-99.75, 49.65) 104 (-99.35, 49.75) 105 (-99.55, 49.45) 106 (-99.15, 49.35) \
107 (-99.45, 49.25)
" "")

file(READ ${run_dir}/basin/new_GeoData.txt table)
string(REGEX REPLACE "\n(:xCount +)20" "\n\\12O" bad "${table}")
if(bad STREQUAL table)
  fail("no \":xCount 20\" line in basin/new_GeoData.txt")
endif()
file(WRITE ${run_dir}/basin/bad_GeoData.txt "${bad}")
read_converted(basin/bad_GeoData.txt raing/19960101_rag.tb0 1 "library ${VERSION}\n" "\
read error in basin/bad_GeoData.txt line 12, :xcount: \"2O\" is not an integer
")

# 6. The installed Python module (when the build has it) imports from the prefix and reads
# the year file the installed program wrote.
if(PYTHON)
  set(preload)
  if(PYTHON_PRELOAD)  # a sanitizer build: the interpreter needs its runtimes preloaded
    set(preload LD_PRELOAD=${PYTHON_PRELOAD} ASAN_OPTIONS=detect_leaks=0)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${prefix}/${PYTHON_DIR} PYTHONDONTWRITEBYTECODE=1 ${preload}
            ${PYTHON} -c "import mola; print(mola.__version__, mola.__file__.startswith('${prefix}/'), \
mola.read_tb0('raing/19960101_rag.tb0')['values'].shape)"
    WORKING_DIRECTORY ${run_dir} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "${VERSION} True (366, 7)\n")
    fail("the installed Python module: status ${status}\noutput:\n${out}error output:\n${err}")
  endif()
endif()
