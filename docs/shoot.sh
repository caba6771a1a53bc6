#!/usr/bin/env bash
# Takes again the README's pictures of the 3D world (the stages, their home runs and ends, the
# ending), each under its own Xvfb with the bot playing, straight into docs/<name>.png, so that
# they can follow the renderer. Open every one afterwards: a busy machine may catch a moment a
# frame early or late.
#   docs/shoot.sh [build/dev/app/blast-batter] [NAME...]   (no NAME: all of them)
# The screens of menus, the ranking and the server are taken by hand; see the README's captions.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
game=build/dev/app/blast-batter
if [[ ${1:-} == */* ]]; then
    game=$1
    shift
fi
game=$(realpath "$game")
# shellcheck source=tools/look/pool.sh
source tools/look/pool.sh

# name scene seconds [extra arguments]
shots=(
  "batting MainScene 6.5"
  "home-run MainScene 11.5"
  "stage2 MainScene2 6.5"
  "stage2-homerun MainScene2 11.5"
  "stage3 MainScene3 6.5"
  "stage3-homerun MainScene3 11.5"
  "stage4 MainScene4 6.5"
  "stage4-homerun MainScene4 11.5"
  "stage5 MainScene5 8"
  "stage5-homerun MainScene5 12.5"
  "stage6 MainScene6 6.5"
  "stage6-homerun MainScene6 11.5"
  "stage7 MainSceneLast 8"
  "stage7-homerun MainSceneLast 12.5"
  "stage7-won MainSceneLast 16.2"
  "stage7-end MainSceneLast 18"
  "stage7-timeup MainSceneLast3 3 --no-autoplay"
  "extra-announcement MainSceneLast 26.5"
  "stage8 MainSceneExtra 8"
  "stage8-goal MainSceneExtra 12 --autoplay-window goal"
  "ending-gate MainSceneEnd 6"
  "ending-dive MainSceneEnd 10"
  "ending-ballpark MainSceneEnd2 14"
)
wanted=" $* "
shoot() {
  local name=$1 scene=$2 seconds=$3
  shift 3
  if [[ $wanted != "  " && $wanted != *" $name "* ]]; then return; fi
  local play=(--autoplay)
  if [[ ${1:-} == --no-autoplay ]]; then
    play=()
    shift
  fi
  local dir
  dir=$(mktemp -d)
  xvfb-run -a -s "-screen 0 1080x1920x24" "$game" --scene "$scene" "${play[@]}" "$@" --seconds "$seconds" \
    --data-dir "$dir" --screenshot "docs/$name.png" >/dev/null 2>&1 || echo "shoot: $name failed" >&2
  rm -rf "$dir"
  echo "shoot: docs/$name.png"
}
pool shoot "${shots[@]}"
