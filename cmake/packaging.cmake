# What an install holds besides the programs and the library (installed where they are
# built): the CMake package of the library, the documents and the example working folder;
# and the packages CPack makes of it (.tar.gz and .deb on Linux, .zip on Windows).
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
# The empty debug\, raing\, tempr\ and strfw\ folders come along (the programs need them); the files that
# keep them in git do not.
install(DIRECTORY examples/small-basin DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN .gitkeep EXCLUDE)
# The picture of the example run, which the README shows.
install(FILES examples/small-basin.svg DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME mola-converters)
set(CPACK_PACKAGE_VENDOR "The MOLA converters authors")
set(CPACK_PACKAGE_CONTACT "The MOLA converters authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "make_MOLA_bsn (basin converter), MOLA_QX_P, MOLA_QX_T and MOLA_QX_Q (precipitation, temperature and discharge converters) and draw_shed (a picture of the watershed network), the static library mola_common with its headers and CMake package (find_package(MolaConverters)), and an example working folder.")
if(MOLA_PYTHON)
  string(APPEND CPACK_PACKAGE_DESCRIPTION
         " The Python module mola runs the converters and reads the files they write (numpy arrays).")
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_CHECKSUM SHA256)
# The programs without their symbols; the build type is the tested one (RelWithDebInfo).
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ DEB)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends: from the libraries the programs load
# The Python module (lib/python3/dist-packages) is built for one Python version; its readers
# need numpy, read_tb0(as_dataframe=True) pandas, the example script matplotlib.
if(MOLA_PYTHON AND MOLA_PYTHON_VERSION)
  math(EXPR mola_python_next "${MOLA_PYTHON_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "python3 (>= ${MOLA_PYTHON_VERSION}), python3 (<< 3.${mola_python_next}), python3-numpy")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-pandas, python3-matplotlib")
endif()
include(CPack)
