# cmake -DCHECK=<repo>/cmake/CheckFolders.cmake -DWORK=<scratch dir> -P tests/folders/CheckFoldersTest.cmake
#
# Runs the folder graph check on small made-up trees: a tree that keeps to
# its graph passes, and each way of breaking it fails with the file and line
# (or the folders) to mend.

cmake_minimum_required(VERSION 3.25)
set(failures 0)

# Writes `files` (path;text;path;text...) under a fresh tree, the graph
# beside it, runs the check and compares its outcome with `expect_ok` and,
# when it fails, its message with `expect_text`.
function(check_case name graph files expect_ok expect_text)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  list(LENGTH files n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET files ${i} path)
    list(GET files ${j} text)
    file(WRITE ${root}/src/${path} "${text}")
  endforeach()
  file(WRITE ${root}/graph.cmake "${graph}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -DGRAPH=${root}/graph.cmake -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # (CMake wraps long messages: compare with the spaces and line breaks as one space.)
  string(REGEX REPLACE "[ \t\r\n]+" " " all "${out}${err}")
  if(expect_ok AND NOT rc EQUAL 0)
    message(SEND_ERROR "${name}: the check failed on a tree that keeps to its graph:\n${all}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(SEND_ERROR "${name}: the check passed a tree that breaks its graph:\n${all}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT expect_ok)
    string(FIND "${all}" "${expect_text}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${name}: expected \"${expect_text}\" in:\n${all}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# Two engine folders and a game folder above them, one way.
set(graph "set(FOLDERS \"platform/media;platform/ui;model\")
set(USES_platform_media \"\")
set(USES_platform_ui \"platform/media\")
set(USES_model \"platform/ui;platform/media\")
")
set(pic_h "platform/media/Pic.h" "#pragma once\n#include <string>\n")
set(button_h "platform/ui/Button.h" "#pragma once\n#include \"platform/media/Pic.h\"\n")
set(data_cpp "model/Data.cpp" "#include \"model/Data.h\"\n#include \"platform/ui/Button.h\"\n#include \"Local.h\"\n")

check_case(one_way "${graph}" "${pic_h};${button_h};${data_cpp}" TRUE "")
# media reaching up into ui: named by file and line.
check_case(engine_upward "${graph}"
           "platform/media/Pic.h;#pragma once\n// a picture\n\n#include \"platform/ui/Button.h\"\n;${button_h};${data_cpp}"
           FALSE "src/platform/media/Pic.h:4: includes platform/ui/Button.h, but platform/media may use only: platform/media")
# A game folder reaching a folder that is not declared below it.
check_case(game_upward "${graph}"
           "${pic_h};${button_h};model/Data.cpp;#include \"model/Data.h\"\n#include \"scenes/Menu.h\"\n;scenes/Menu.h;#pragma once\n"
           FALSE "src/model/Data.cpp:2: includes scenes/Menu.h")
# A graph whose folder uses one declared after it: a cycle, whatever the includes.
check_case(cycle "set(FOLDERS \"platform/media;platform/ui\")
set(USES_platform_media \"platform/ui\")
set(USES_platform_ui \"platform/media\")
" "${pic_h};${button_h}" FALSE "folder platform/media uses platform/ui, which is not below it")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} folder graph case(s) failed")
endif()
message(STATUS "folder graph check: every case as expected")
