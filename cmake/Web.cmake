# The browser build (emcmake cmake ... -DROBOTABLAS_WEB_PREFIX=<what tools/web-deps.sh prints>).
#
# The same folders and libraries as the desktop, linked against the static
# WebAssembly libraries of the prefix. The web has no libcurl, OpenSSL,
# fontconfig or espeak-ng: their services have browser versions in the
# engine. The assets and the game's fonts are preloaded into the module's file
# system (robotablas.data) at the paths the game looks for them.
#
# Defines robotablas_web_libs (what platform/system links) and
# robotablas_web_program(target) (the link of the program).

set(ROBOTABLAS_WEB_PREFIX "" CACHE PATH "Prefix of the WebAssembly libraries (tools/web-deps.sh prints it)")
if(NOT ROBOTABLAS_WEB_PREFIX OR NOT EXISTS "${ROBOTABLAS_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "ROBOTABLAS_WEB_PREFIX must be the prefix tools/web-deps.sh prints (got '${ROBOTABLAS_WEB_PREFIX}')")
endif()
set(ROBOTABLAS_WEB_OUTPUT_DIR "${CMAKE_BINARY_DIR}" CACHE PATH
    "Folder the program's .js, .wasm and .data are written to (tools/web.sh: build/web)")
set(ROBOTABLAS_WEB_FONT_DIR "/usr/share/fonts/truetype" CACHE PATH
    "Folder with Debian's andika/ and dejavu/ font folders (fonts-sil-andika, fonts-dejavu-core)")
set(ROBOTABLAS_WEB_FONTS andika/Andika-Regular.ttf andika/Andika-Bold.ttf dejavu/DejaVuSans.ttf
    dejavu/DejaVuSans-Bold.ttf)
foreach(f ${ROBOTABLAS_WEB_FONTS})
  if(NOT EXISTS "${ROBOTABLAS_WEB_FONT_DIR}/${f}")
    message(FATAL_ERROR "${ROBOTABLAS_WEB_FONT_DIR}/${f} is missing (apt-get install fonts-sil-andika fonts-dejavu-core)")
  endif()
endforeach()
# The fonts are most of the download: cut to the letters of the game's eight
# languages (Latin with its extensions, Cyrillic, the combining accents the
# text may be decomposed into), punctuation, currency signs and the few
# symbols the texts use. Every character of the assets is inside. Their
# hinting stays: the letters are drawn as on the desktop.
find_program(ROBOTABLAS_PYFTSUBSET pyftsubset)
if(NOT ROBOTABLAS_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing (apt-get install fonttools)")
endif()
set(ROBOTABLAS_WEB_FONT_LETTERS
    "U+0020-007E,U+00A0-024F,U+0300-036F,U+0400-04FF,U+2000-206F,U+20A0-20CF,U+2122,U+2190-2193,U+2212,U+FFFD")

# Nothing of the desktop's test, benchmark or package set is built for the web.
set(ROBOTABLAS_TESTS OFF CACHE BOOL "" FORCE)
set(ROBOTABLAS_BENCH OFF CACHE BOOL "" FORCE)
set(ROBOTABLAS_PACKAGE OFF CACHE BOOL "" FORCE)
set(ROBOTABLAS_SANITIZE OFF CACHE BOOL "" FORCE)
set(ROBOTABLAS_FUZZ OFF CACHE BOOL "" FORCE)
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" OR NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)

set(_p "${ROBOTABLAS_WEB_PREFIX}")
add_library(robotablas_web_libs INTERFACE)
target_include_directories(robotablas_web_libs SYSTEM INTERFACE ${_p}/include ${_p}/include/SDL2
                           ${_p}/include/freetype2 ${_p}/include/harfbuzz)
# Highest first: a static library's users before what it uses.
foreach(lib SDL2_ttf SDL2_image harfbuzz freetype SDL2 sqlite3 vorbisfile vorbis ogg pugixml utf8proc md)
  target_link_libraries(robotablas_web_libs INTERFACE ${_p}/lib/lib${lib}.a)
endforeach()
# The game's data folder is the one web/persist.js mounts from IndexedDB; the
# fonts are found by path where they are preloaded.
target_compile_definitions(robotablas_web_libs INTERFACE ROBOTABLAS_DEFAULT_DATA_DIR="/data"
                           ROBOTABLAS_FONT_FILES_DIR="/fonts")
# SDL from source, not emscripten's own SDL 1; one memory that grows (the
# pictures' caches); no threads (they would need cross-origin isolation).
# Exceptions are caught: a damaged saved value, an imported file or the remote
# settings' JSON is refused where it is read, as on the desktop (without
# catching, a throw would stop the game at every start). About a fifth more
# download; docs/web.md has the figures.
option(ROBOTABLAS_WEB_EXCEPTIONS "Catch C++ exceptions in the browser build (off only to measure)" ON)
if(ROBOTABLAS_WEB_EXCEPTIONS)
  set(ROBOTABLAS_WEB_EH -fexceptions)
else()
  set(ROBOTABLAS_WEB_EH -fignore-exceptions)
endif()
target_compile_options(robotablas_web_libs INTERFACE -sUSE_SDL=0 -sUSE_PTHREADS=0 ${ROBOTABLAS_WEB_EH}
                       -Wno-deprecated-experimental-coroutine)

function(robotablas_web_program target)
  set(_pre "${CMAKE_SOURCE_DIR}/web/persist.js")
  # Runtime helpers SDL from source calls (emscripten's own SDL port pulls them
  # in); in a file, as their names begin with a $ no build tool passes intact.
  set(_keep "${CMAKE_BINARY_DIR}/web-library-funcs.json")
  file(WRITE "${_keep}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set(_opts
      -sUSE_SDL=0 ${ROBOTABLAS_WEB_EH} -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
      -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -sFETCH=1 -lidbfs.js
      "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_keep}"
      "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_robotablas_where,_robotablas_scene,_robotablas_web_file_arrived]"
      "-sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,UTF8ToString,FS,addRunDependency,removeRunDependency]"
      "SHELL:--preload-file '${CMAKE_SOURCE_DIR}/assets@/assets'")
  set(_fonts "")
  foreach(f ${ROBOTABLAS_WEB_FONTS})
    get_filename_component(_name ${f} NAME)
    set(_cut "${CMAKE_BINARY_DIR}/web-fonts/${_name}")
    add_custom_command(OUTPUT "${_cut}"
                       COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/web-fonts"
                       COMMAND ${ROBOTABLAS_PYFTSUBSET} "${ROBOTABLAS_WEB_FONT_DIR}/${f}"
                               "--unicodes=${ROBOTABLAS_WEB_FONT_LETTERS}" "--layout-features=*"
                               "--output-file=${_cut}"
                       DEPENDS "${ROBOTABLAS_WEB_FONT_DIR}/${f}" VERBATIM)
    list(APPEND _fonts "${_cut}")
    list(APPEND _opts "SHELL:--preload-file '${_cut}@/fonts/${_name}'")
  endforeach()
  add_custom_target(${target}_fonts DEPENDS ${_fonts})
  add_dependencies(${target} ${target}_fonts)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_fonts})
  if(EXISTS "${_pre}")
    list(APPEND _opts "SHELL:--pre-js '${_pre}'")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${_pre}")
  endif()
  target_link_options(${target} PRIVATE ${_opts})
  # Every asset is packed into the .data file: a changed asset links again.
  file(GLOB_RECURSE _assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_assets})
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${ROBOTABLAS_WEB_OUTPUT_DIR}")
endfunction()
