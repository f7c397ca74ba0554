# read_layer_table(<table file>): reads the layer table (tools/layers.txt,
# lines "folder: other folders it may include", '#' comments) into the
# caller's `layers` (the folders in table order) and `allowed_<folder>`
# (the folders it may include, besides itself, as a list).
function(read_layer_table table)
  file(STRINGS "${table}" table_lines)
  set(layers "")
  foreach(line IN LISTS table_lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([A-Za-z0-9_]+):(.*)$")
      message(FATAL_ERROR "${table}: cannot read the line '${line}'")
    endif()
    set(layer "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" allowed)
    string(REGEX REPLACE "[ \t]+" ";" allowed "${allowed}")
    list(APPEND layers "${layer}")
    set(allowed_${layer} "${allowed}" PARENT_SCOPE)
  endforeach()
  set(layers "${layers}" PARENT_SCOPE)
endfunction()
