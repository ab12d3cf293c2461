# How the test programs' own sources are compiled. Most of a sanitizer build's time is the compiler
# generating instrumented code, and a suite's source (long functions of expectations) takes GCC
# longer at -O2 than the code it tests; the suites' own speed hardly matters, since their time goes
# to the libraries under test, which keep the build type's optimisation. The sanitizer presets
# compile the suites with -Og and read GoogleTest, which every suite includes, from one
# precompiled header (VI_PRECOMPILED_HEADERS, Sources/VavodIdiriz has the application's).
set(VI_TEST_OPTIMIZATION "" CACHE STRING "Optimisation of the test programs' own sources (e.g. -Og); empty: the build type's")
# GCC's precompiled headers are large and take a few seconds to load, more than most sources of
# Platform and RecordCore spend reading their headers; they pay where every source reads the same
# big headers: GoogleTest in the suites, Qt Widgets and the theme in the application's views.
option(VI_PRECOMPILED_HEADERS "Precompile GoogleTest for the suites and Qt Widgets for the views" OFF)

# vi_test_precompiled_gtest(): the target that holds the suites' precompiled GoogleTest. Its
# compile options and GoogleTest's macros must be the suites' own, or GCC refuses the header
# (-Winvalid-pch, an error with -Werror): the same optimisation and warnings, and the usage of the
# libraries every suite links through the test support (Qt's -fPIC, the system libraries'
# -D_REENTRANT).
function(vi_test_precompiled_gtest)
  if(NOT VI_PRECOMPILED_HEADERS)
    return()
  endif()
  set(_source "${CMAKE_CURRENT_BINARY_DIR}/vi_gtest_pch.cpp")
  file(CONFIGURE OUTPUT "${_source}" CONTENT "// Holds the test programs' precompiled GoogleTest.\n")
  add_library(vi_gtest_pch OBJECT "${_source}")
  target_link_libraries(vi_gtest_pch PRIVATE RecordCore Platform FixturePictures GTest::gtest GTest::gmock Qt6::Gui vi_warnings)
  if(VI_TEST_OPTIMIZATION)
    target_compile_options(vi_gtest_pch PRIVATE ${VI_TEST_OPTIMIZATION})
  endif()
  target_precompile_headers(vi_gtest_pch PRIVATE <gtest/gtest.h>)
endfunction()

# vi_test_compile(<target>): the test program's own sources are compiled as set above, and the
# program is linked position-dependent: it starts once per test and once more to list them, and a
# position-independent one relocates itself at every start (in a sanitizer build, hundreds of
# thousands of relocations: about a quarter of its start).
function(vi_test_compile target)
  target_link_options(${target} PRIVATE -no-pie)
  if(VI_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE ${VI_TEST_OPTIMIZATION})
  endif()
  if(VI_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM vi_gtest_pch)
  endif()
endfunction()
