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
set(ROBOTABLAS_WEB_FONT_DIR "/usr/share/fonts/truetype" CACHE PATH
    "Folder with Debian's andika/ and dejavu/ font folders (fonts-sil-andika, fonts-dejavu-core)")
set(ROBOTABLAS_WEB_FONTS andika/Andika-Regular.ttf andika/Andika-Bold.ttf dejavu/DejaVuSans.ttf
    dejavu/DejaVuSans-Bold.ttf)
foreach(f ${ROBOTABLAS_WEB_FONTS})
  if(NOT EXISTS "${ROBOTABLAS_WEB_FONT_DIR}/${f}")
    message(FATAL_ERROR "${ROBOTABLAS_WEB_FONT_DIR}/${f} is missing (apt-get install fonts-sil-andika fonts-dejavu-core)")
  endif()
endforeach()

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
target_compile_options(robotablas_web_libs INTERFACE -sUSE_SDL=0 -sUSE_PTHREADS=0)

function(robotablas_web_program target)
  set(_pre "${CMAKE_SOURCE_DIR}/web/persist.js")
  set(_opts
      -sUSE_SDL=0 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sSTACK_SIZE=1048576
      -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
      "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]"
      "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]"
      "-sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,UTF8ToString,FS,addRunDependency,removeRunDependency]"
      --preload-file "${CMAKE_SOURCE_DIR}/assets@/assets")
  foreach(f ${ROBOTABLAS_WEB_FONTS})
    get_filename_component(_name ${f} NAME)
    list(APPEND _opts --preload-file "${ROBOTABLAS_WEB_FONT_DIR}/${f}@/fonts/${_name}")
  endforeach()
  if(EXISTS "${_pre}")
    list(APPEND _opts --pre-js "${_pre}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${_pre}")
  endif()
  target_link_options(${target} PRIVATE ${_opts})
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
endfunction()
