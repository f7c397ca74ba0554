# Checks that the layer table in DOC (CONTRIBUTING.md) says what the layer
# table LAYERS (tools/layers.txt) says: a row "| `folder/` | `a`, `b` | ... |"
# for every folder, naming exactly the folders it may include ("nothing of
# ours" for none), and no row for a folder the table does not know. Reports
# every difference and fails when there is one.
#   cmake -DLAYERS=<table> -DDOC=<markdown file> -P check_layers_doc.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT LAYERS OR NOT DOC)
  message(FATAL_ERROR "usage: cmake -DLAYERS=<table> -DDOC=<markdown> -P check_layers_doc.cmake")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/read_layers.cmake")
read_layer_table("${LAYERS}")
foreach(layer IN LISTS layers)
  list(SORT allowed_${layer})
endforeach()

# Rows whose first cell is one backticked folder name with a slash.
file(STRINGS "${DOC}" doc_lines)
set(problems 0)
set(documented "")
foreach(line IN LISTS doc_lines)
  if(NOT line MATCHES "^\\| `([A-Za-z0-9_]+)/` \\| ([^|]*) \\|")
    continue()
  endif()
  set(layer "${CMAKE_MATCH_1}")
  set(cell "${CMAKE_MATCH_2}")
  list(APPEND documented "${layer}")
  if(NOT layer IN_LIST layers)
    message("${DOC}: a row for ${layer}/, which ${LAYERS} does not name")
    math(EXPR problems "${problems} + 1")
    continue()
  endif()
  string(REGEX MATCHALL "`[A-Za-z0-9_]+`" names "${cell}")
  string(REPLACE "`" "" names "${names}")
  list(SORT names)
  if(NOT names STREQUAL allowed_${layer})
    message("${DOC}: ${layer}/ may include '${names}' there, '${allowed_${layer}}' in ${LAYERS}")
    math(EXPR problems "${problems} + 1")
  endif()
endforeach()
foreach(layer IN LISTS layers)
  if(NOT layer IN_LIST documented)
    message("${DOC}: no row for ${layer}/")
    math(EXPR problems "${problems} + 1")
  endif()
endforeach()

if(problems GREATER 0)
  message(FATAL_ERROR "${problems} difference(s) between ${DOC} and ${LAYERS}")
endif()
message(STATUS "${DOC} shows the layer table as it is")
