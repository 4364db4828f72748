# Desktop integration (entry, icons, metainfo, man page) and the Debian package.
# The binary and the assets' install rules sit beside their targets in CMakeLists.txt.

set(ROBOTABLAS_APP_ID org.robotablas.Robotablas)
# Who answers for the package: the one place the Debian Maintainer field, the
# changelog's signature, the copyright's contact and the metainfo come from.
set(ROBOTABLAS_MAINTAINER_NAME "Robotablas maintainers")
set(ROBOTABLAS_MAINTAINER_EMAIL "maintainers@robotablas.org")
set(ROBOTABLAS_MAINTAINER "${ROBOTABLAS_MAINTAINER_NAME} <${ROBOTABLAS_MAINTAINER_EMAIL}>")
set(ROBOTABLAS_DEVELOPER_NAME "The Robotablas developers")

# The release date is the build's: SOURCE_DATE_EPOCH when the builder sets one
# (reproducible builds), else the time of the commit being built, else now.
set(_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(_epoch STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE _epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _git_rc)
    if(NOT _git_rc EQUAL 0)
      set(_epoch "")
    endif()
  endif()
endif()
if(NOT _epoch STREQUAL "")
  set(_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${_epoch}")  # string(TIMESTAMP) formats this moment
endif()
string(TIMESTAMP ROBOTABLAS_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP ROBOTABLAS_RELEASE_MONTH "%B %Y" UTC)
string(TIMESTAMP ROBOTABLAS_RELEASE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(NOT _epoch STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${_saved_epoch}")
endif()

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

# Debian's documentation of the package: the machine-readable copyright (the
# licence text from LICENSE) and the packaging changelog, compressed.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE _license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${_license}")
set(ROBOTABLAS_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${_license}" "Permission is hereby granted" _at)
string(SUBSTRING "${_license}" ${_at} -1 _license)
string(STRIP "${_license}" _license)
string(REPLACE "\n\n" "\n.\n" _license "${_license}")
string(REPLACE "\n" "\n " ROBOTABLAS_LICENSE_BODY " ${_license}")
configure_file(packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(ROBOTABLAS_DEB_RELEASE 1)
set(ROBOTABLAS_DEB_VERSION ${PROJECT_VERSION}-${ROBOTABLAS_DEB_RELEASE})
configure_file(packaging/changelog.Debian.in ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND ${GZIP_PROGRAM} -9nf -k ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian VERBATIM)
add_custom_target(robotablas_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/robotablas.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME robotablas)

# ---------------------------------------------------------------- Debian package
# `cpack -G DEB` in a build folder configured with -DCMAKE_INSTALL_PREFIX=/usr
# (tools/package-check.sh does it). Library dependencies come from
# dpkg-shlibdeps over the installed binary; the fonts are found at run time
# through fontconfig, so they are named here.
set(CPACK_PACKAGE_NAME robotablas)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${ROBOTABLAS_DEVELOPER_NAME}")
set(CPACK_PACKAGE_CONTACT "${ROBOTABLAS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ROBOTABLAS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multiplication tables trainer with a robot friend")
set(CPACK_PACKAGE_DESCRIPTION
    "A touch-screen game for children learning the multiplication tables 1 to 9.\nRight answers earn experience per table and unlock pieces for a robot the\nchild dresses; two children can race on one screen.")
# A Debian revision of its own: the packaging changelog is changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ROBOTABLAS_DEB_RELEASE})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, fonts-sil-andika, fonts-dejavu-core")
# Links (store pages, the privacy policy) open through xdg-open; without it
# the game plays on and only the links do nothing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
include(CPack)

