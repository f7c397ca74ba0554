# Checks every C++ source under ROOT against the layer table LAYERS: a quoted
# include "folder/file.h" in a file of folder A is allowed only when the table
# lets A include folder. Reports each forbidden include with file and line and
# fails when there is one.
#   cmake -DROOT=<source root> -DLAYERS=<table> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT LAYERS)
  message(FATAL_ERROR "usage: cmake -DROOT=<dir> -DLAYERS=<table> -P check_layers.cmake")
endif()

get_filename_component(ROOT "${ROOT}" ABSOLUTE)
get_filename_component(LAYERS "${LAYERS}" ABSOLUTE)
include("${CMAKE_CURRENT_LIST_DIR}/read_layers.cmake")
read_layer_table("${LAYERS}")
# A folder may always include itself.
foreach(layer IN LISTS layers)
  set(allowed_${layer} "${layer};${allowed_${layer}}")
endforeach()

set(violations 0)
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources RELATIVE "${ROOT}"
    "${ROOT}/${layer}/*.cpp" "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.hpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${ROOT}/${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      set(included "${CMAKE_MATCH_1}")
      if(NOT included MATCHES "^([^/]+)/")
        message("${source}:${number}: include \"${included}\" names no folder")
        math(EXPR violations "${violations} + 1")
        continue()
      endif()
      set(folder "${CMAKE_MATCH_1}")
      if(NOT folder IN_LIST allowed_${layer})
        message("${source}:${number}: ${layer} may not include ${included}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) break the layer table ${LAYERS}")
endif()
message(STATUS "Every include keeps to the layer table")
