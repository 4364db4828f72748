# Every folder under src/ is a static library of its own, declared lowest first.
#
#   robotablas_folder(NAME USES folder... [LIBS target...] [SOURCES file...] [EXCLUDE file...])
#   robotablas_folder_group(NAME USES folder...)    a name for several folders (the engine)
#
# A folder may name in USES only folders declared before it, so the graph has no
# cycle by construction. Its include root is a folder of links to itself and to
# what it uses (directly or through them), nothing else: an include of a folder
# above it, or beside it, fails to compile. cmake/CheckFolders.cmake (the
# FolderGraph test) reads the same declarations and checks every include.

set_property(GLOBAL PROPERTY ROBOTABLAS_FOLDERS "")
set_property(GLOBAL PROPERTY ROBOTABLAS_FOLDER_GROUPS "")

function(robotablas_folder_target out name)
  string(REPLACE "/" "_" _t "${name}")
  set(${out} robotablas_${_t} PARENT_SCOPE)
endfunction()

function(_robotablas_include_root out target dirs)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(dir ${dirs})
    get_filename_component(_parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${_parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${dir} ${root}/${dir} SYMBOLIC)
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

function(_robotablas_declare name closure)
  get_property(_declared GLOBAL PROPERTY ROBOTABLAS_FOLDERS)
  if(name IN_LIST _declared)
    message(FATAL_ERROR "folder ${name} is declared twice")
  endif()
  set_property(GLOBAL PROPERTY ROBOTABLAS_FOLDER_CLOSURE_${name} "${closure}")
  set_property(GLOBAL APPEND PROPERTY ROBOTABLAS_FOLDERS ${name})
endfunction()

# A group is a name a folder above may use for all of its folders at once
# (`platform`: the four engine folders); it has no sources and no folder of
# its own, and the include roots link its folders, not it.
function(robotablas_folder_group name)
  cmake_parse_arguments(F "" "" "USES" ${ARGN})
  _robotablas_closure(closure links ${name} ${F_USES})
  _robotablas_declare(${name} "${closure}")
  set_property(GLOBAL APPEND PROPERTY ROBOTABLAS_FOLDER_GROUPS ${name})
  robotablas_folder_target(target ${name})
  _robotablas_include_root(root ${target} "${closure}")
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${root})
  target_link_libraries(${target} INTERFACE ${links})
endfunction()

# The folders `name` may use (what it names, what they use) and the targets
# it links.
function(_robotablas_closure out_closure out_links name)
  get_property(_declared GLOBAL PROPERTY ROBOTABLAS_FOLDERS)
  get_property(_groups GLOBAL PROPERTY ROBOTABLAS_FOLDER_GROUPS)
  set(closure "")
  set(links "")
  foreach(use ${ARGN})
    if(NOT use IN_LIST _declared)
      message(FATAL_ERROR "folder ${name} uses ${use}, which is not declared below it "
                          "(the folder graph must point one way only)")
    endif()
    get_property(_c GLOBAL PROPERTY ROBOTABLAS_FOLDER_CLOSURE_${use})
    if(NOT use IN_LIST _groups)
      list(APPEND closure ${use})
    endif()
    list(APPEND closure ${_c})
    robotablas_folder_target(_ut ${use})
    list(APPEND links ${_ut})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set(${out_closure} "${closure}" PARENT_SCOPE)
  set(${out_links} "${links}" PARENT_SCOPE)
endfunction()

function(robotablas_folder name)
  cmake_parse_arguments(F "" "" "USES;LIBS;SOURCES;EXCLUDE" ${ARGN})
  robotablas_folder_target(target ${name})
  _robotablas_closure(closure links ${name} ${F_USES})
  _robotablas_declare(${name} "${closure}")
  _robotablas_include_root(root ${target} "${name};${closure}")

  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  foreach(x ${F_EXCLUDE})
    list(REMOVE_ITEM _sources ${CMAKE_SOURCE_DIR}/src/${name}/${x})
  endforeach()
  list(APPEND _sources ${F_SOURCES})
  if(_sources)
    add_library(${target} STATIC ${_sources})
    # PRIVATE: a folder above sees these headers through its own root only.
    target_include_directories(${target} PRIVATE ${root})
    target_link_libraries(${target} PUBLIC ${links} ${F_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${links} ${F_LIBS})
  endif()
endfunction()

# Writes what was declared for cmake/CheckFolders.cmake (groups left out:
# their folders are in the list themselves).
function(robotablas_write_folder_graph file)
  get_property(_declared GLOBAL PROPERTY ROBOTABLAS_FOLDERS)
  get_property(_groups GLOBAL PROPERTY ROBOTABLAS_FOLDER_GROUPS)
  if(_groups)
    list(REMOVE_ITEM _declared ${_groups})
  endif()
  set(text "set(FOLDERS \"${_declared}\")\n")
  foreach(f ${_declared})
    get_property(_c GLOBAL PROPERTY ROBOTABLAS_FOLDER_CLOSURE_${f})
    string(REPLACE "/" "_" _v "${f}")
    string(APPEND text "set(USES_${_v} \"${_c}\")\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
