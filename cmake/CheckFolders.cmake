# cmake -DSOURCE_DIR=<repo> -DGRAPH=<build>/folder-graph.cmake -P cmake/CheckFolders.cmake
#
# Checks the folder graph the build declared (cmake/Folders.cmake): every
# folder uses only folders declared below it, and every #include "dir/..." of
# a declared folder's files names the folder itself or one it may use (the
# engine's folders, platform/system ... platform/ui, are folders like the
# game's). The include roots already make a bad include fail to compile; this
# says which file and line, and also reads headers no source of the folder
# includes.

cmake_minimum_required(VERSION 3.25)
include(${GRAPH})

# The line number of the first line of `file` that is `text` (read only for
# a bad include: reading every file line by line would be slow).
function(_line_of file text out)
  file(READ "${file}" content)
  string(FIND "${content}" "${text}" pos)
  string(SUBSTRING "${content}" 0 ${pos} before)
  string(REGEX MATCHALL "\n" newlines "${before}")
  list(LENGTH newlines n)
  math(EXPR n "${n} + 1")
  set(${out} ${n} PARENT_SCOPE)
endfunction()

set(bad 0)
set(seen "")
foreach(f ${FOLDERS})
  string(REPLACE "/" "_" v "${f}")
  set(allowed ${f} ${USES_${v}})
  foreach(u ${USES_${v}})
    if(NOT u IN_LIST seen)
      message(SEND_ERROR "folder ${f} uses ${u}, which is not below it: a cycle")
      math(EXPR bad "${bad} + 1")
    endif()
  endforeach()
  list(APPEND seen ${f})
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${f}/*.h ${SOURCE_DIR}/src/${f}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
      if(NOT inc MATCHES "/")
        continue()
      endif()
      # The include names a folder under src/: the longest declared prefix, or its first part.
      set(target "")
      foreach(d ${FOLDERS})
        string(LENGTH "${d}/" n)
        string(SUBSTRING "${inc}" 0 ${n} head)
        if(head STREQUAL "${d}/")
          set(target ${d})
        endif()
      endforeach()
      if(target STREQUAL "")
        string(REGEX REPLACE "/.*" "" target "${inc}")
        if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${target})
          continue()
        endif()
      endif()
      if(NOT target IN_LIST allowed)
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
        _line_of("${file}" "${line}" at)
        message(SEND_ERROR "${rel}:${at}: includes ${inc}, but ${f} may use only: ${allowed}")
        math(EXPR bad "${bad} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad GREATER 0)
  message(FATAL_ERROR "${bad} include(s) against the folder graph")
endif()
list(LENGTH FOLDERS n)
message(STATUS "folder graph: ${n} folders, one way, every include allowed")
