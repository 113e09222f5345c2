# The browser build: the same game from the same sources, as bubbles.html, .js, .wasm and .data in
# ${CMAKE_BINARY_DIR}/play. Configured by scripts/build-web.sh through emcmake with BUBBLES_WEB_PREFIX,
# the libraries built by scripts/web-deps.sh; the source list is cmake/bubbles_sources.cmake's.
include(${CMAKE_SOURCE_DIR}/cmake/web/WebDeps.cmake)

set(BUBBLES_WEB_OUT ${CMAKE_BINARY_DIR}/play)
include(${CMAKE_SOURCE_DIR}/cmake/bubbles_sources.cmake)

# Exceptions are caught in the game (number parsing among others), so they must work here too.
set(BUBBLES_WEB_FLAGS -fexceptions -Wno-deprecated-experimental-coroutine)
add_compile_options(${BUBBLES_WEB_FLAGS})

add_executable(bubbles ${BUBBLES_WEB_SOURCES})
target_include_directories(bubbles PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(bubbles PRIVATE
  BUBBLES_VERSION="${PROJECT_VERSION}"
  BUBBLES_ASSET_DIR="/assets"
  BUBBLES_SERVER_EXE="")
target_link_libraries(bubbles PRIVATE
  SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer SDL2_image::SDL2_image SDL2::SDL2
  box2d::box2d nlohmann_json::nlohmann_json SQLite::SQLite3 PkgConfig::SODIUM)

set(BUBBLES_FONT_DIR /usr/share/fonts/truetype/dejavu)
target_link_options(bubbles PRIVATE
  -fexceptions
  -sUSE_SDL=0
  -sMINIFY_HTML=0
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1
  -sFETCH=1
  -sEXPORTED_RUNTIME_METHODS=['FS','allocateUTF8','UTF8ToString']
  # Runtime helpers that SDL's and our own page code call (a file: its names start with $); SDL's
  # audio callbacks run through dynCall.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/library_funcs.json
  -lidbfs.js
  -lwebsocket.js
  --shell-file ${CMAKE_SOURCE_DIR}/web/shell.html
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${BUBBLES_FONT_DIR}/DejaVuSans.ttf@${BUBBLES_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${BUBBLES_FONT_DIR}/DejaVuSans-Bold.ttf@${BUBBLES_FONT_DIR}/DejaVuSans-Bold.ttf")
set_target_properties(bubbles PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${BUBBLES_WEB_OUT}
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html;${CMAKE_SOURCE_DIR}/cmake/web/library_funcs.json")

# The page's own files beside the game: manifest, service worker, icon.
foreach(file manifest.webmanifest sw.js icon.svg)
  add_custom_command(TARGET bubbles POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/${file} ${BUBBLES_WEB_OUT}/${file})
endforeach()
