# mola_add_program(PROGRAM STAGES): a program folder's build. Every source file of the folder
# but main.cpp is a stage of the run and goes into the static library STAGES, so that tests can
# run a stage on a run struct in-process; the program PROGRAM is main.cpp over it, installed
# into bin/.
function(mola_add_program program stages)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_library(${stages} STATIC ${sources})
  target_include_directories(${stages} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${stages} PUBLIC mola_common)
  add_executable(${program} main.cpp)
  target_link_libraries(${program} PRIVATE ${stages} mola_command_line)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
