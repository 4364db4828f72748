# Desktop integration (entry, icons, metainfo, man page) and the Debian package.
# The binary and the assets' install rules sit beside their targets in CMakeLists.txt.

set(ROBOTABLAS_APP_ID org.robotablas.Robotablas)

# PNG icons rendered at build time from the SVG by the game's own SVG rasteriser.
add_executable(robotablas_iconrender packaging/IconRender.cpp)
target_link_libraries(robotablas_iconrender PRIVATE PkgConfig::SDL)
set(_icon_svg ${CMAKE_SOURCE_DIR}/packaging/robotablas.svg)
set(_icon_pngs)
foreach(size 16 24 32 48 64 128 256)
  set(_png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/robotablas.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND robotablas_iconrender ${_icon_svg} ${size} ${_png}
    DEPENDS robotablas_iconrender ${_icon_svg}
    COMMENT "Icon ${size}x${size}" VERBATIM)
  list(APPEND _icon_pngs ${_png})
  install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(robotablas_icons ALL DEPENDS ${_icon_pngs})
install(FILES ${_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

configure_file(packaging/${ROBOTABLAS_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${ROBOTABLAS_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/robotablas.6 ${CMAKE_BINARY_DIR}/packaging/robotablas.6 @ONLY)
install(FILES packaging/${ROBOTABLAS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${ROBOTABLAS_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Debian wants man pages compressed (and reproducible: no name or time stamp inside).
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/robotablas.6.gz
  COMMAND ${GZIP_PROGRAM} -9nf -k ${CMAKE_BINARY_DIR}/packaging/robotablas.6
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/robotablas.6 VERBATIM)
add_custom_target(robotablas_manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/robotablas.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/robotablas.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---------------------------------------------------------------- Debian package
# `cpack -G DEB` in a build folder configured with -DCMAKE_INSTALL_PREFIX=/usr
# (tools/package-check.sh does it). Library dependencies come from
# dpkg-shlibdeps over the installed binary; the fonts are found at run time
# through fontconfig, so they are named here.
set(CPACK_PACKAGE_NAME robotablas)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Robotablas developers")
set(CPACK_PACKAGE_CONTACT "Robotablas developers <robotablas@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multiplication tables trainer with a robot friend")
set(CPACK_PACKAGE_DESCRIPTION
    "A touch-screen game for children learning the multiplication tables 1 to 9.\nRight answers earn experience per table and unlock pieces for a robot the\nchild dresses; two children can race on one screen.")
set(CPACK_PACKAGE_FILE_NAME robotablas_${PROJECT_VERSION}_amd64)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, fonts-sil-andika, fonts-dejavu-core")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
include(CPack)

# The whole package check builds a release from a clean clone (minutes), so it
# runs only in the long mode (ROBOTABLAS_LONG_TESTS=1, tools/test.sh --long).
if(ROBOTABLAS_TESTS)
  enable_testing()
  add_test(NAME PackageCheck
           COMMAND sh -c "[ -n \"$ROBOTABLAS_LONG_TESTS\" ] || exit 77; exec bash tools/package-check.sh"
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(PackageCheck PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800 LABELS long)
endif()
