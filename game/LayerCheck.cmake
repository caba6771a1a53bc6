# Checks the #include lines of game/ and platform/ against their layers:
#
#   cmake -DBB_GAME_DIR=<source>/game -DBB_LAYERS_FILE=<build>/game/GameLayers.cmake
#         [-DBB_PLATFORM_LAYERS_FILE=<build>/platform/PlatformLayers.cmake] -P LayerCheck.cmake
#
# Quoted and angle-bracket includes alike, in every file of every folder and sub-folder.
#  - game/: a file of game/<folder>/ (or of a sub-folder of it) may include, by their path
#    from the project root, platform/ headers, its own folder's and those of the folders its
#    layer uses (declared in game/CMakeLists.txt), and the C++ standard library; nothing else
#    (no scenes/ or app/ header, no relative path, no third-party header: the game reaches
#    libraries only through platform/). Every folder of game/ must be a declared layer.
#  - platform/ (with BB_PLATFORM_LAYERS_FILE, declared in platform/CMakeLists.txt): a file of
#    platform/<folder>/ may include its own folder's headers, those of the folders its row
#    uses, the C++ and C system headers, and the third-party headers its row wraps; never the
#    game, the scenes or the app. Every folder of platform/ must be declared.
# Any breach is listed with its file and line, and the check fails.
cmake_minimum_required(VERSION 3.25)
if(NOT BB_GAME_DIR OR NOT BB_LAYERS_FILE)
  message(FATAL_ERROR "LayerCheck.cmake needs -DBB_GAME_DIR=... and -DBB_LAYERS_FILE=...")
endif()
include(${BB_LAYERS_FILE})
get_filename_component(root ${BB_GAME_DIR} DIRECTORY)
if(BB_PLATFORM_LAYERS_FILE)
  include(${BB_PLATFORM_LAYERS_FILE})
endif()

set(breaches "")
# <quote or bracket><path>: a quoted include keeps its quote, an angle one its '<'.
set(include_line "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">]")
# Headers of the C++ standard library: one word, no extension (<vector>, <string_view>).
set(standard_header "^[a-z_0-9]+$")
# C and POSIX system headers the platform wraps may use.
set(system_header "^(cxxabi|dlfcn|fcntl|unistd|poll|signal|spawn|errno|math|netdb)\\.h$|^(sys|arpa|netinet)/[a-z_]+\\.h$")
set(project_path "^(platform|game|scenes|app|server|tests|bench|fuzz|tools)/")

# The includes of one file, as "<line>:<quote><path>" entries.
function(includes_of file out)
  file(STRINGS ${file} lines)
  set(found "")
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "${include_line}")
      list(APPEND found "${n}:${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every folder below `dir` must be one of `declared`.
function(check_declared dir shown_dir declared)
  file(GLOB entries RELATIVE ${dir} ${dir}/*)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${dir}/${entry} AND NOT entry IN_LIST declared)
      set(breaches ${breaches} "${shown_dir}/${entry}/ is not a declared layer: add it to ${shown_dir}/CMakeLists.txt"
          PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# --- game/ ---------------------------------------------------------------------------------
check_declared(${BB_GAME_DIR} game "${BB_GAME_LAYERS}")
foreach(dir ${BB_GAME_LAYERS})
  set(allowed ${dir} ${BB_GAME_USES_${dir}})
  list(JOIN BB_GAME_USES_${dir} ", game/" uses_text)
  if(uses_text)
    set(uses_text "game/${uses_text}")
  else()
    set(uses_text "its own folder of game/")
  endif()
  file(GLOB_RECURSE files ${BB_GAME_DIR}/${dir}/*.h ${BB_GAME_DIR}/${dir}/*.cpp)
  foreach(file ${files})
    file(RELATIVE_PATH shown ${root} ${file})
    includes_of(${file} includes)
    foreach(entry ${includes})
      string(REGEX MATCH "^([0-9]+):(.)(.*)$" _ "${entry}")
      set(line ${CMAKE_MATCH_1})
      set(quote ${CMAKE_MATCH_2})
      set(path ${CMAKE_MATCH_3})
      if(quote STREQUAL "<")
        set(written "<${path}>")
      else()
        set(written "\"${path}\"")
      endif()
      if(path MATCHES "^platform/")
        continue()
      elseif(path MATCHES "^game/([^/]+)/")
        if(NOT CMAKE_MATCH_1 IN_LIST allowed)
          list(APPEND breaches "${shown}:${line}: includes ${written}, but game/${dir} may use only ${uses_text}")
        endif()
      elseif(quote STREQUAL "<" AND path MATCHES "${standard_header}")
        continue()
      elseif(quote STREQUAL "<" AND NOT path MATCHES "${project_path}")
        list(APPEND breaches
          "${shown}:${line}: includes ${written}, but game/ reaches libraries only through platform/ (the C++ standard library aside)")
      else()
        list(APPEND breaches
          "${shown}:${line}: includes ${written}, but game/ includes only platform/ and game/ headers, by their path from the project root")
      endif()
    endforeach()
  endforeach()
endforeach()

# --- platform/ -----------------------------------------------------------------------------
if(BB_PLATFORM_LAYERS_FILE)
  check_declared(${root}/platform platform "${BB_PLATFORM_LAYERS}")
endif()
foreach(dir ${BB_PLATFORM_LAYERS})
  set(allowed ${dir} ${BB_PLATFORM_USES_${dir}})
  list(JOIN BB_PLATFORM_USES_${dir} ", platform/" uses_text)
  if(uses_text)
    set(uses_text "platform/${uses_text}")
  else()
    set(uses_text "its own folder of platform/")
  endif()
  file(GLOB_RECURSE files ${root}/platform/${dir}/*.h ${root}/platform/${dir}/*.cpp)
  foreach(file ${files})
    file(RELATIVE_PATH shown ${root} ${file})
    includes_of(${file} includes)
    foreach(entry ${includes})
      string(REGEX MATCH "^([0-9]+):(.)(.*)$" _ "${entry}")
      set(line ${CMAKE_MATCH_1})
      set(quote ${CMAKE_MATCH_2})
      set(path ${CMAKE_MATCH_3})
      if(quote STREQUAL "<")
        set(written "<${path}>")
      else()
        set(written "\"${path}\"")
      endif()
      if(path MATCHES "^(game|scenes|app)/")
        list(APPEND breaches "${shown}:${line}: includes ${written}, but platform/ never includes what stands on it")
      elseif(path MATCHES "^platform/([^/]+)/")
        if(NOT CMAKE_MATCH_1 IN_LIST allowed)
          list(APPEND breaches "${shown}:${line}: includes ${written}, but platform/${dir} may use only ${uses_text}")
        endif()
      elseif(quote STREQUAL "<" AND (path MATCHES "${standard_header}" OR path MATCHES "${system_header}"))
        continue()
      elseif(quote STREQUAL "<" AND NOT path MATCHES "${project_path}")
        set(wrapped FALSE)
        foreach(pattern ${BB_PLATFORM_WRAPS_${dir}})
          if(path MATCHES "${pattern}")
            set(wrapped TRUE)
          endif()
        endforeach()
        if(NOT wrapped)
          list(APPEND breaches
            "${shown}:${line}: includes ${written}, a library that platform/${dir} does not wrap (its row in platform/CMakeLists.txt)")
        endif()
      else()
        list(APPEND breaches
          "${shown}:${line}: includes ${written}, but platform/ includes only platform/ headers, by their path from the project root")
      endif()
    endforeach()
  endforeach()
endforeach()

if(breaches)
  list(LENGTH breaches count)
  list(JOIN breaches "\n  " text)
  message(FATAL_ERROR "${count} include(s) break the layers (docs/architecture.md):\n  ${text}")
endif()
