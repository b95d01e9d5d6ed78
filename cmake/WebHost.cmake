# The page's program: tumbleplum.js and tumbleplum.wasm, Resources/ packed as
# tumbleplum.data, and index.html beside them, all in the build folder.
file(GLOB HOST_SOURCES CONFIGURE_DEPENDS host/common/*.cpp host/web/*.cpp)
tumbleplum_platform_sources(HOST_SOURCES)
list(FILTER HOST_SOURCES EXCLUDE REGEX ".*/host/web/main\\.cpp$")
add_library(tumbleplum_host STATIC ${HOST_SOURCES})
target_link_libraries(tumbleplum_host PUBLIC tumbleplum)
tumbleplum_warnings(tumbleplum_host)

add_executable(tumbleplum_app host/web/main.cpp)
set_target_properties(tumbleplum_app PROPERTIES OUTPUT_NAME tumbleplum SUFFIX ".js")
target_link_libraries(tumbleplum_app PRIVATE tumbleplum_host)
tumbleplum_warnings(tumbleplum_app)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/web-runtime-helpers.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
file(GLOB_RECURSE web_resources CONFIGURE_DEPENDS ${TUMBLEPLUM_RESOURCES}/*)
target_link_options(tumbleplum_app PRIVATE
  # The memory grows as textures load; a phone starts with little.
  "-sALLOW_MEMORY_GROWTH=1" "-sINITIAL_MEMORY=64MB"
  "-sMIN_WEBGL_VERSION=2" "-sMAX_WEBGL_VERSION=2"
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','ENV','FS']"
  # SDL's browser audio calls these helpers of the runtime (a file, as a "$" does not survive the link line).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_BINARY_DIR}/web-runtime-helpers.json"
  # The page loads the .wasm and the .data itself (index.html), to show their progress.
  "--preload-file" "${TUMBLEPLUM_RESOURCES}@/Resources"
  "--exclude-file" "*README.md")
set_property(TARGET tumbleplum_app APPEND PROPERTY LINK_DEPENDS ${web_resources})
add_custom_command(TARGET tumbleplum_app POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/host/web/index.html $<TARGET_FILE_DIR:tumbleplum_app>/index.html)
