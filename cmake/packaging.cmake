# What an install holds besides the programs and the library (installed where they are
# built): the CMake package of the library, the documents and the example working folder.
include(CMakePackageConfigHelpers)

set(MOLA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/MolaConverters)
install(EXPORT MolaConvertersTargets NAMESPACE MolaConverters:: DESTINATION ${MOLA_CMAKE_DIR})
configure_package_config_file(cmake/MolaConvertersConfig.cmake.in
  ${PROJECT_BINARY_DIR}/MolaConvertersConfig.cmake INSTALL_DESTINATION ${MOLA_CMAKE_DIR})
# 1.x hosts take any 1.y.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/MolaConvertersConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/MolaConvertersConfig.cmake
              ${PROJECT_BINARY_DIR}/MolaConvertersConfigVersion.cmake
        DESTINATION ${MOLA_CMAKE_DIR})

install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The empty debug\ and raing\ folders come along (the programs need them); the files that
# keep them in git do not.
install(DIRECTORY examples/small-basin DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN .gitkeep EXCLUDE)
