# Checks the #include lines of game/ against its layers (declared in game/CMakeLists.txt):
#
#   cmake -DBB_GAME_DIR=<source>/game -DBB_LAYERS_FILE=<build>/game/GameLayers.cmake
#         [-DBB_CHECK_PLATFORM=ON] -P LayerCheck.cmake
#
# A file of game/<folder>/ may include, by their path from the project root, platform/ headers,
# its own folder's and those of the folders its layer uses. Every folder of game/ must be a
# declared layer, so a new folder cannot slip past the check. With BB_CHECK_PLATFORM, also
# platform/, below the game: it never includes the game, the scenes or the app. Any breach is
# listed with its file and line, and the check fails.
cmake_minimum_required(VERSION 3.25)
if(NOT BB_GAME_DIR OR NOT BB_LAYERS_FILE)
  message(FATAL_ERROR "LayerCheck.cmake needs -DBB_GAME_DIR=... and -DBB_LAYERS_FILE=...")
endif()
include(${BB_LAYERS_FILE})
get_filename_component(root ${BB_GAME_DIR} DIRECTORY)

set(breaches "")
set(include_line "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")

# The quoted includes of one file, as "<line>:<path>" entries.
function(quoted_includes file out)
  file(STRINGS ${file} lines)
  set(found "")
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "${include_line}")
      list(APPEND found "${n}:${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

file(GLOB entries RELATIVE ${BB_GAME_DIR} ${BB_GAME_DIR}/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${BB_GAME_DIR}/${entry} AND NOT entry IN_LIST BB_GAME_LAYERS)
    list(APPEND breaches "game/${entry}/ is not a declared layer: add it to game/CMakeLists.txt")
  endif()
endforeach()

foreach(dir ${BB_GAME_LAYERS})
  set(allowed ${dir} ${BB_GAME_USES_${dir}})
  list(JOIN BB_GAME_USES_${dir} ", game/" uses_text)
  if(uses_text)
    set(uses_text "game/${uses_text}")
  else()
    set(uses_text "its own folder of game/")
  endif()
  file(GLOB files ${BB_GAME_DIR}/${dir}/*.h ${BB_GAME_DIR}/${dir}/*.cpp)
  foreach(file ${files})
    file(RELATIVE_PATH shown ${root} ${file})
    quoted_includes(${file} includes)
    foreach(entry ${includes})
      string(REGEX MATCH "^([0-9]+):(.*)$" _ "${entry}")
      set(line ${CMAKE_MATCH_1})
      set(path ${CMAKE_MATCH_2})
      if(path MATCHES "^platform/")
        continue()
      elseif(path MATCHES "^game/([^/]+)/")
        if(NOT CMAKE_MATCH_1 IN_LIST allowed)
          list(APPEND breaches "${shown}:${line}: includes \"${path}\", but game/${dir} may use only ${uses_text}")
        endif()
      else()
        list(APPEND breaches
          "${shown}:${line}: includes \"${path}\", but game/ includes only platform/ and game/ headers, by their path from the project root")
      endif()
    endforeach()
  endforeach()
endforeach()

set(platform_files "")
if(BB_CHECK_PLATFORM)
  file(GLOB_RECURSE platform_files ${root}/platform/*.h ${root}/platform/*.cpp)
endif()
foreach(file ${platform_files})
  file(RELATIVE_PATH shown ${root} ${file})
  quoted_includes(${file} includes)
  foreach(entry ${includes})
    string(REGEX MATCH "^([0-9]+):(.*)$" _ "${entry}")
    set(line ${CMAKE_MATCH_1})
    set(path ${CMAKE_MATCH_2})
    if(path MATCHES "^(game|scenes|app)/")
      list(APPEND breaches "${shown}:${line}: includes \"${path}\", but platform/ never includes what stands on it")
    endif()
  endforeach()
endforeach()

if(breaches)
  list(LENGTH breaches count)
  list(JOIN breaches "\n  " text)
  message(FATAL_ERROR "${count} include(s) break the layers (docs/architecture.md):\n  ${text}")
endif()
