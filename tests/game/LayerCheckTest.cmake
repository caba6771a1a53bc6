# The layer check against a small tree of its own: one file for each kind of breach, each of
# which must be reported with its file and line, beside files that keep the rules; then the
# same tree without the breaches, which must pass.
#
#   cmake -DCHECK=<source>/game/LayerCheck.cmake -DWORK=<scratch dir> -P LayerCheckTest.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})

function(put path text)
  file(WRITE ${WORK}/${path} "${text}\n")
endfunction()

# The layers: state below progress and stage; platform's engine below physics and anim.
file(WRITE ${WORK}/GameLayers.cmake "set(BB_GAME_LAYERS state stage progress home)
set(BB_GAME_USES_state)
set(BB_GAME_USES_stage state)
set(BB_GAME_USES_progress state)
set(BB_GAME_USES_home state)
")
file(WRITE ${WORK}/PlatformLayers.cmake "set(BB_PLATFORM_LAYERS engine physics anim)
set(BB_PLATFORM_USES_engine)
set(BB_PLATFORM_WRAPS_engine \"\")
set(BB_PLATFORM_USES_physics engine)
set(BB_PLATFORM_WRAPS_physics \"^btBullet\")
set(BB_PLATFORM_USES_anim engine)
set(BB_PLATFORM_WRAPS_anim \"\")
")

# Within the rules.
put(game/state/Shared.h "#pragma once\n#include <vector>\n#include \"platform/engine/Engine.h\"")
put(game/stage/Ball.h "#pragma once\n#include \"game/state/Shared.h\"\n#include <game/state/Shared.h>")
put(game/stage/deep/Spin.cpp "#include \"game/stage/Ball.h\"")
put(platform/engine/Engine.h "#pragma once\n#include <cstdint>\n#include <cxxabi.h>")
put(platform/physics/World.cpp "#include <btBulletDynamicsCommon.h>\n#include \"platform/engine/Engine.h\"")
put(platform/anim/Clip.h "#pragma once\n#include <platform/engine/Engine.h>")

function(run_check out_result out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DBB_GAME_DIR=${WORK}/game -DBB_LAYERS_FILE=${WORK}/GameLayers.cmake
                          -DBB_PLATFORM_LAYERS_FILE=${WORK}/PlatformLayers.cmake -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

run_check(result text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a tree within the rules failed the check:\n${text}")
endif()

# The breaches, each with the words its report must hold.
set(cases
  "game/progress/Result.cpp|#include <game/stage/Ball.h>|game/progress/Result.cpp:1: includes <game/stage/Ball.h>, but game/progress may use only game/state"
  "game/progress/panels/Board.cpp|#include \"game/stage/Ball.h\"|game/progress/panels/Board.cpp:1: includes \"game/stage/Ball.h\""
  "game/home/Sound.cpp|// a comment first\n#include <SDL.h>|game/home/Sound.cpp:2: includes <SDL.h>, but game/ reaches libraries only through platform/"
  "game/home/Menu.cpp|#include \"../state/Shared.h\"|game/home/Menu.cpp:1: includes \"../state/Shared.h\", but game/ includes only platform/ and game/ headers"
  "game/home/Hud.cpp|#include <scenes/kit/SceneKit.h>|game/home/Hud.cpp:1: includes <scenes/kit/SceneKit.h>"
  "game/special/Extra.cpp|#include \"game/state/Shared.h\"|game/special/ is not a declared layer"
  "platform/engine/Body.h|#include \"platform/physics/World.h\"|platform/engine/Body.h:1: includes \"platform/physics/World.h\", but platform/engine may use only its own folder of platform/"
  "platform/physics/inner/Shape.cpp|#include <platform/anim/Clip.h>|platform/physics/inner/Shape.cpp:1: includes <platform/anim/Clip.h>, but platform/physics may use only platform/engine"
  "platform/anim/Sound.cpp|#include <SDL.h>|platform/anim/Sound.cpp:1: includes <SDL.h>, a library that platform/anim does not wrap"
  "platform/anim/Hook.cpp|#include <game/state/Shared.h>|platform/anim/Hook.cpp:1: includes <game/state/Shared.h>, but platform/ never includes what stands on it"
  "platform/audio/Mixer.cpp|#include <vector>|platform/audio/ is not a declared layer")
set(count 0)
foreach(c ${cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 path)
  list(GET parts 1 text)
  string(REPLACE "\\n" "\n" text "${text}")
  put(${path} "${text}")
  math(EXPR count "${count} + 1")
endforeach()
run_check(result text)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with ${count} breaches")
endif()
set(missing "")
foreach(c ${cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 2 expected)
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND missing "${expected}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing_text)
  message(FATAL_ERROR "breaches not reported:\n  ${missing_text}\nthe check said:\n${text}")
endif()
if(NOT text MATCHES "${count} include\\(s\\) break the layers")
  message(FATAL_ERROR "expected ${count} breaches, the check said:\n${text}")
endif()
message(STATUS "the layer check found all ${count} breaches and passed the tree within the rules")
