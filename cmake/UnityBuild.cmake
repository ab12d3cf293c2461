# Unity builds: a target's sources compiled a few at a time as one translation unit, so the headers
# they share (Qt, FFmpeg, the standard library, GoogleTest) are read, and their inline code
# instrumented, once per batch rather than once per source. That is most of a sanitizer build's
# time, so the sanitizer presets turn this on; the other builds keep one unit per source, which
# rebuilds least after a change and shows a source that leans on an include of its neighbour's.
# In a batch, one source's file-local names (anonymous namespaces, statics) meet the others': the
# sources of one folder give theirs names of their own, so that none is defined twice and no helper
# becomes an overload that a call in another file could pick.
option(VI_UNITY_BUILD "Compile each target's sources in batches from one folder (unity build)" OFF)
# Sources per batch: eight takes most of the saving, while a change still rebuilds only a handful
# of sources and a library keeps enough batches to share out the cores.
set(VI_UNITY_BATCH_SIZE 8)

# vi_unity_build(<target>): batches the target's C++ sources by folder and by their own compile
# options; call it once every source's options are set. CMake leaves out of its batches any source
# that has COMPILE_OPTIONS of its own (the libraries' sources outside the hot folders carry their
# lower optimisation that way), so those options move from the sources to their batch's file: a
# batch holds sources of one folder that were to be compiled alike, and is compiled as they were.
# The batches are named groups (UNITY_BUILD_MODE GROUP) because CMake's own batching would mix
# sources of different options; sources marked SKIP_UNITY_BUILD_INCLUSION stay on their own.
function(vi_unity_build target)
  if(NOT VI_UNITY_BUILD)
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  get_target_property(_binary_dir ${target} BINARY_DIR)
  set(_kinds "")
  foreach(_source IN LISTS _sources)
    get_filename_component(_path "${_source}" ABSOLUTE BASE_DIR "${_source_dir}")
    get_source_file_property(_skip "${_path}" SKIP_UNITY_BUILD_INCLUSION)
    if(NOT _path MATCHES "\\.cpp$" OR _skip)
      continue()
    endif()
    get_filename_component(_folder "${_path}" DIRECTORY)
    get_source_file_property(_options "${_path}" COMPILE_OPTIONS)
    if(NOT _options)
      set(_options "")
    endif()
    string(JOIN " " _kind "${_folder}" ${_options})
    list(FIND _kinds "${_kind}" _index)
    if(_index EQUAL -1)
      list(LENGTH _kinds _index)
      list(APPEND _kinds "${_kind}")
      # Named after the folder and options alone, so a source that two targets of one folder share
      # can only ever join sources of its own folder and options.
      file(RELATIVE_PATH _name "${CMAKE_SOURCE_DIR}" "${_folder}")
      string(MAKE_C_IDENTIFIER "${_name}" _name)
      if(_options)
        string(MD5 _options_hash "${_options}")
        string(SUBSTRING "${_options_hash}" 0 8 _options_hash)
        string(APPEND _name "_${_options_hash}")
      endif()
      set(_name_${_index} "${_name}")
      set(_options_${_index} "${_options}")
      set(_members_${_index} "")
    endif()
    list(APPEND _members_${_index} "${_path}")
    set_property(SOURCE "${_path}" PROPERTY COMPILE_OPTIONS)
  endforeach()

  list(LENGTH _kinds _kind_count)
  if(_kind_count EQUAL 0)
    return()
  endif()
  math(EXPR _last_kind "${_kind_count} - 1")
  foreach(_index RANGE ${_last_kind})
    # The folder's sources in even batches, neighbours (often a class and its helpers) together.
    list(LENGTH _members_${_index} _count)
    math(EXPR _batches "(${_count} + ${VI_UNITY_BATCH_SIZE} - 1) / ${VI_UNITY_BATCH_SIZE}")
    set(_position 0)
    foreach(_path IN LISTS _members_${_index})
      math(EXPR _batch "${_position} * ${_batches} / ${_count}")
      set(_group "${_name_${_index}}_${_batch}")
      set_property(SOURCE "${_path}" PROPERTY UNITY_GROUP "${_group}")
      # CMake writes each group to Unity/unity_<group>_cxx.cxx in the target's folder.
      if(_options_${_index})
        set_property(SOURCE "${_binary_dir}/CMakeFiles/${target}.dir/Unity/unity_${_group}_cxx.cxx"
                     PROPERTY COMPILE_OPTIONS ${_options_${_index}})
      endif()
      math(EXPR _position "${_position} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
