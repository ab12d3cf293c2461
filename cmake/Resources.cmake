# The application finds its resources in <build>/Resources beside <build>/bin: the interface
# fonts that scripts/setup installed (with their licences) and our own files in Resources/.
# scripts/install-fonts puts them in $VI_FONTS_DIR, else the user's data folder, else (run as
# root) the machine's folder that every user shares.
set(_system_fonts "/usr/local/share/vavod-idiriz-fonts")
if(DEFINED ENV{VI_FONTS_DIR})
  set(_fonts_default "$ENV{VI_FONTS_DIR}")
elseif(DEFINED ENV{XDG_DATA_HOME})
  set(_fonts_default "$ENV{XDG_DATA_HOME}/vavod-idiriz-fonts")
else()
  set(_fonts_default "$ENV{HOME}/.local/share/vavod-idiriz-fonts")
endif()
if(NOT DEFINED ENV{VI_FONTS_DIR} AND NOT EXISTS "${_fonts_default}/PlusJakartaSans/OFL.txt"
   AND EXISTS "${_system_fonts}/PlusJakartaSans/OFL.txt")
  set(_fonts_default "${_system_fonts}")
endif()
set(VI_FONTS_DIR "${_fonts_default}" CACHE PATH "Folder with the interface fonts (scripts/setup fills it)")
set(VI_RESOURCES_DIR "${CMAKE_BINARY_DIR}/Resources")

if(EXISTS "${VI_FONTS_DIR}/PlusJakartaSans/OFL.txt")
  file(COPY "${VI_FONTS_DIR}/" DESTINATION "${VI_RESOURCES_DIR}/Fonts")
else()
  message(WARNING "No interface fonts in ${VI_FONTS_DIR}: run scripts/setup. The system font stands in.")
endif()
file(COPY "${CMAKE_SOURCE_DIR}/Resources/" DESTINATION "${VI_RESOURCES_DIR}")
# The information file: the application's version (read by the diagnostic log's launch line and
# the updater) and, in builds that publish updates, the update feed's address.
set(VI_DISPLAY_VERSION "${PROJECT_VERSION}" CACHE STRING "The version people read (CFBundleShortVersionString)")
set(VI_BUILD_NUMBER "${PROJECT_VERSION}" CACHE STRING "The build number updates compare (CFBundleVersion): digits and dots")
set(VI_UPDATE_FEED_URL "" CACHE STRING "The update feed's HTTPS address; empty: this build never updates itself")
if(VI_UPDATE_FEED_URL)
  set(VI_FEED_FIELD ",\n  \"SUFeedURL\": \"${VI_UPDATE_FEED_URL}\"")
else()
  set(VI_FEED_FIELD "")
endif()
configure_file("${CMAKE_SOURCE_DIR}/cmake/info.json.in" "${VI_RESOURCES_DIR}/info.json" @ONLY)
