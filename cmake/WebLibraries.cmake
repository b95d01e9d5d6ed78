# The libraries of the browser build: static WebAssembly archives that
# scripts/web-deps built from Debian's source packages, one prefix each,
# given as TUMBLEPLUM_WEB_PREFIXES (a CMake list). They take the names the
# desktop build's pkg-config targets have, so the targets below link alike.
set(TUMBLEPLUM_WEB_PREFIXES "" CACHE STRING "Prefixes of the WebAssembly libraries (scripts/web-deps prints them)")
if(NOT TUMBLEPLUM_WEB_PREFIXES)
  message(FATAL_ERROR "The browser build needs TUMBLEPLUM_WEB_PREFIXES; scripts/web sets it from scripts/web-deps")
endif()

set(web_includes "")
foreach(prefix ${TUMBLEPLUM_WEB_PREFIXES})
  list(APPEND web_includes ${prefix}/include)
  if(EXISTS ${prefix}/include/SDL2)
    list(APPEND web_includes ${prefix}/include/SDL2)
  endif()
endforeach()

# Finds lib<name>.a in the prefixes, or stops the configure naming it.
function(tumbleplum_web_archive out name)
  find_library(${out} NAMES lib${name}.a PATHS ${TUMBLEPLUM_WEB_PREFIXES} PATH_SUFFIXES lib
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${out})
    message(FATAL_ERROR "lib${name}.a is not in TUMBLEPLUM_WEB_PREFIXES; run scripts/web-deps")
  endif()
endfunction()

# `target` links the archives in the order given (users before what they use).
function(tumbleplum_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(archives "")
  foreach(name ${ARGN})
    tumbleplum_web_archive(web_archive_${name} ${name})
    list(APPEND archives ${web_archive_${name}})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_includes}"
    INTERFACE_LINK_LIBRARIES "${archives}")
endfunction()

tumbleplum_web_library(PkgConfig::SDL2 SDL2_ttf freetype SDL2_mixer SDL2_image SDL2)
tumbleplum_web_library(PkgConfig::JSONCPP jsoncpp)
tumbleplum_web_library(PkgConfig::TINYXML2 tinyxml2)
tumbleplum_web_library(PkgConfig::SQLITE3 sqlite3)
# The browser's fetch and IndexedDB file system stand in for libcurl and the disk.
set(TUMBLEPLUM_PLATFORM_LIBS "-sFETCH=1" "-lidbfs.js")
