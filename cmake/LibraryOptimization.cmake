# How the libraries' sources are optimised in the sanitizer builds. Instrumented code at -O2 is where
# most of such a build's time goes, while a suite's time goes to the few folders that touch every
# pixel or every frame. So the sanitizer presets compile the libraries one step lower
# (VI_LIBRARY_OPTIMIZATION) and keep the build type's optimisation for those folders
# (VI_HOT_FOLDERS, relative to Sources/): the suites then run about as fast as before.
set(VI_LIBRARY_OPTIMIZATION "" CACHE STRING "Optimisation of the libraries' sources outside VI_HOT_FOLDERS (e.g. -O1); empty: the build type's")
set(VI_HOT_FOLDERS "Platform/Raster;RecordCore/Composing;RecordCore/Analysis" CACHE STRING
  "Folders under Sources/ whose sources keep the build type's optimisation")

# vi_library_optimization(<sources...>): lowers the optimisation of the sources outside the hot folders.
function(vi_library_optimization)
  if(NOT VI_LIBRARY_OPTIMIZATION)
    return()
  endif()
  foreach(_source IN LISTS ARGN)
    file(RELATIVE_PATH _relative "${CMAKE_SOURCE_DIR}/Sources" "${_source}")
    set(_hot FALSE)
    foreach(_folder IN LISTS VI_HOT_FOLDERS)
      if(_relative MATCHES "^${_folder}/")
        set(_hot TRUE)
      endif()
    endforeach()
    if(NOT _hot)
      set_property(SOURCE "${_source}" APPEND PROPERTY COMPILE_OPTIONS ${VI_LIBRARY_OPTIMIZATION})
    endif()
  endforeach()
endfunction()
