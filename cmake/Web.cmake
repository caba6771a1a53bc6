# The browser build: the same sources compiled to WebAssembly with Debian's emscripten
# (scripts/web.sh builds it, docs/web.md says how it is arranged). Included by the top
# CMakeLists when the emscripten toolchain configures the tree; the `web` preset does.
#
# The C libraries come from Debian's source packages, built by scripts/web/libs.sh into a
# cache; BB_WEB_LIBS names it. Everything is found through that folder's pkg-config files, so
# no header or library of the host can slip into the build.
set(BB_WEB ON)
if(NOT BB_WEB_LIBS OR NOT EXISTS "${BB_WEB_LIBS}/done")
  message(FATAL_ERROR "BB_WEB_LIBS must name the browser build's libraries: scripts/web/libs.sh builds "
                      "them and prints where (scripts/web.sh does all of it)")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${BB_WEB_LIBS}/lib/pkgconfig")
# The toolchain finds libraries only under its root paths; the libraries' folder is one.
list(APPEND CMAKE_FIND_ROOT_PATH "${BB_WEB_LIBS}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# No threads: std::thread in the browser needs shared memory, which needs the page to be
# cross-origin isolated. The backend client works on the main thread there (docs/web.md).
add_library(Threads::Threads INTERFACE IMPORTED)
set(CMAKE_THREAD_LIBS_INIT "")

# JSON: Debian's header-only package, through a copy, so that its folder (/usr/include) is
# not on the include path.
file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/web-include)
# tinygltf (the figures' files, platform/assets), header-only from Debian's package, likewise.
file(COPY /usr/include/tiny_gltf.h DESTINATION ${CMAKE_BINARY_DIR}/web-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/web-include)
set(nlohmann_json_FOUND TRUE)

# What libc++ 13 lacks of C++20 and the game uses (<coroutine>, std::bit_cast, floating
# std::from_chars and std::to_chars).
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web/include)
add_compile_options(
  # (-ffp-contract=off, -fno-fast-math and the maths functions left unfolded come from the top
  # CMakeLists, for both builds: the maths functions are musl's in both.)
  # Behaviour hooks, UI listeners and script lines report what they throw instead of ending
  # the game, in the browser as on the desktop.
  -fexceptions
  # Coroutines come from <experimental/coroutine> (cmake/web/include/coroutine).
  -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Tools of the build (the icon writer) run under Node.js; emscripten 3.1.6's output must not
# take Node's own fetch for a browser's.
find_program(BB_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${BB_NODE};--no-experimental-fetch" CACHE FILEPATH
    "Runs the browser build's tools under Node.js" FORCE)

# bb_web_game(<target>): links the game as the page's module. One module serves the page and
# headless runs under Node.js (tests/web/run-headless.mjs).
function(bb_web_game target)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web,node
    -sMODULARIZE=1 -sEXPORT_NAME=createBlastBatter
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -lidbfs.js -lnodefs.js
    "-sEXPORTED_RUNTIME_METHODS=[FS,ENV,IDBFS,NODEFS,addRunDependency,removeRunDependency,stringToUTF8,UTF8ToString]"
    # SDL's audio, built from source, resumes the page's audio context on the first gesture
    # through emscripten's helper, which is not linked unless named.
    # (a file: the names start with $, which the build's shell would take for variables)
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web/library-functions.json
    --closure 0)
endfunction()
