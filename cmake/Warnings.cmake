# One warning policy for every target of ours; third-party headers come in as SYSTEM.
add_library(vi_warnings INTERFACE)
target_compile_options(vi_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
# GCC 12 inlines std::string's concatenation (`"literal" + std::string(...)`) at -O3 and then takes
# the copy inside it for an overlapping one (-Wrestrict), a known false alarm of that release that
# only the Release build of the test programs meets, and that no CI build compiles at that level.
# The overlapping copies the warning is for are caught where they happen by AddressSanitizer.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vi_warnings INTERFACE -Wno-restrict)
endif()
if(VI_WERROR)
  target_compile_options(vi_warnings INTERFACE -Werror)
endif()
