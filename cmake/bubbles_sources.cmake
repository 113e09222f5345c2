# The game's source lists, for both targets (included by the top-level CMakeLists.txt; the browser build
# includes it too). A file named *_native.cpp is built only for the desktop, its *_web.cpp counterpart
# only for the browser; every other file under src/ is built for both, except the native-only files
# listed below. docs/ARCHITECTURE.md ("Two targets") says which seam each pair implements.
get_filename_component(BUBBLES_SRC ${CMAKE_CURRENT_LIST_DIR}/../src ABSOLUTE)

file(GLOB_RECURSE BUBBLES_ALL_SOURCES CONFIGURE_DEPENDS ${BUBBLES_SRC}/*.cpp)
file(GLOB_RECURSE BUBBLES_NATIVE_ONLY_SOURCES CONFIGURE_DEPENDS ${BUBBLES_SRC}/*_native.cpp)
file(GLOB_RECURSE BUBBLES_WEB_ONLY_SOURCES CONFIGURE_DEPENDS ${BUBBLES_SRC}/*_web.cpp)

# The room protocol and its codecs (standard library only, both targets) and, native only, one HTTP
# request and TLS over Boost.Beast and OpenSSL: bubbles-server links these without the rest of the game.
file(GLOB BUBBLES_PROTOCOL_SOURCES CONFIGURE_DEPENDS ${BUBBLES_SRC}/net/wire/*.cpp)
list(REMOVE_ITEM BUBBLES_PROTOCOL_SOURCES ${BUBBLES_WEB_ONLY_SOURCES})

# The entry point is each target's own.
set(BUBBLES_MAIN_SOURCE ${BUBBLES_SRC}/app/main.cpp)
# bubbles-verify's entry point (desktop only: it plays replays for the account service).
set(BUBBLES_VERIFY_MAIN_SOURCE ${BUBBLES_SRC}/app/verify_main.cpp)

# Everything the browser build compiles but its entry point: the shared files and the *_web.cpp ones.
set(BUBBLES_WEB_SOURCES ${BUBBLES_ALL_SOURCES})
list(REMOVE_ITEM BUBBLES_WEB_SOURCES ${BUBBLES_NATIVE_ONLY_SOURCES} ${BUBBLES_MAIN_SOURCE}
  ${BUBBLES_VERIFY_MAIN_SOURCE})
