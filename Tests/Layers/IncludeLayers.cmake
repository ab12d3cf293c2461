# Fails when a folder of Sources includes a header of a folder above it, so every dependency
# points one way. Run as: cmake -DSOURCES=<path to Sources> -P IncludeLayers.cmake
#
# The orders run from the bottom up: a folder may include its own headers and those of the
# folders before it in its list. A new folder must be given its place here first.

# The libraries and programs under Sources. The developer tools may use everything.
set(roots Platform RecordCore VavodIdiriz Tools)
# The folders inside the layered libraries; a file directly in the library's folder is above them all.
set(Platform_layers Desktop Raster Capture Media Speech Updates)
set(RecordCore_layers Documents Look Planning Analysis Captions History Composing Preview Export Editor Edits Recording
    Session)
set(VavodIdiriz_layers Theme DesignSystem Entry Session Home Updates Inspector Timeline Editor Tools SelfTest UpdateTest
    Film App)

if(NOT IS_DIRECTORY "${SOURCES}")
  message(FATAL_ERROR "SOURCES must name the Sources folder (given: '${SOURCES}')")
endif()

# The place of `path` (a file or an include under Sources): its root's index in `root_index`
# (-1 when it is none of ours) and its folder's rank inside the root in `rank` ("" when the
# folder has no place in the root's order; 0 for a root without an order).
function(place_of path root_index rank)
  string(REGEX MATCH "^([A-Za-z]+)/(([A-Za-z]+)/)?" _ "${path}")
  set(root "${CMAKE_MATCH_1}")
  set(folder "${CMAKE_MATCH_3}")
  list(FIND roots "${root}" index)
  set(${root_index} ${index} PARENT_SCOPE)
  set(${rank} 0 PARENT_SCOPE)
  if(DEFINED ${root}_layers)
    list(LENGTH ${root}_layers top)
    list(FIND ${root}_layers "${folder}" layer)
    if(folder STREQUAL "")
      set(${rank} ${top} PARENT_SCOPE)
    elseif(layer EQUAL -1)
      set(${rank} "" PARENT_SCOPE)
    else()
      set(${rank} ${layer} PARENT_SCOPE)
    endif()
  endif()
endfunction()

set(faults "")
file(GLOB_RECURSE files RELATIVE "${SOURCES}" "${SOURCES}/*.h" "${SOURCES}/*.cpp")
list(SORT files)
foreach(file IN LISTS files)
  place_of("${file}" fileRoot fileRank)
  if(fileRoot EQUAL -1 OR fileRank STREQUAL "")
    list(APPEND faults "${file}: its folder has no place in the order")
    continue()
  endif()
  file(STRINGS "${SOURCES}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][A-Za-z]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*).*$" "\\1" included "${line}")
    place_of("${included}" targetRoot targetRank)
    if(targetRoot EQUAL -1 OR targetRoot LESS fileRoot)
      continue() # not one of ours (Qt, the system), or a library below
    endif()
    if(targetRoot GREATER fileRoot)
      list(APPEND faults "${file}: includes ${included}, from a library above it")
    elseif(targetRank STREQUAL "")
      list(APPEND faults "${file}: includes ${included}, whose folder has no place in the order")
    elseif(targetRank GREATER fileRank)
      list(APPEND faults "${file}: includes ${included}, from a folder above it")
    endif()
  endforeach()
endforeach()

if(faults)
  foreach(fault IN LISTS faults)
    message("${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} includes run upward or leave the order (Tests/Layers/IncludeLayers.cmake)")
endif()
list(LENGTH files checked)
message(STATUS "${checked} files include only their own folder and the folders below it")
