#!/usr/bin/env bash
# Takes the screenshots of every scene where the characters show, under Xvfb, into a folder:
#   tools/look/shoot.sh OUT_DIR [GAME_BINARY]
# The player has a name and has played stages 1 to 7 (the profile, the home screen and the
# costume room look as a returning player sees them); each shot runs a few seconds of the scene
# in a window paced to the clock, several at a time.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
out="${1:?usage: tools/look/shoot.sh OUT_DIR [GAME_BINARY]}"
game="${2:-build/dev/app/blast-batter}"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# A returning player: the newcomer's first launch names her "Aoi" and plays stage 1; the
# counters of the later stages and the uniforms' marks are set through the settings store.
"$game" --headless --data-dir "$data/base" --script docs/newcomer-walkthrough.txt --seconds 94 >/dev/null
store() {  # DIR KEY VALUE...: integers into a data directory's settings
  local db="$1/settings.db"
  shift
  while [ $# -gt 0 ]; do
    sqlite3 "$db" "INSERT OR REPLACE INTO settings(key, type, int_value) VALUES('$1', 'int', $2);"
    shift 2
  done
}
store "$data/base" stage2 1 stage3 1 stage4 1 stage5 1 stage6 1 stage7 1 watch2 1 watch3 1 watch4 1 watch5 1

shot() {  # NAME SECONDS ARGS...
  local name="$1" seconds="$2"
  shift 2
  local dir="$data/$name"
  cp -r "$data/base" "$dir"
  case "$name" in  # dressed: the wizard's hat and the green uniform; the cap and the navy one
    fitting-dressed) store "$dir" hat 3 cloth 3 ;;
    home-dressed) store "$dir" hat 4 cloth 4 ;;
    stage5 | stage6) store "$dir" hat 4 cloth 2 ;;
  esac
  xvfb-run -a -s "-screen 0 540x960x24" "$game" --data-dir "$dir" --seconds "$seconds" \
    --screenshot "$out/$name.png" "$@" >/dev/null 2>&1 || echo "shot $name failed" >&2
}

script() {  # FILE LINES...: a script file of its own for one shot
  local f="$data/$1.txt"
  shift
  printf '%s\n' "$@" >"$f"
  echo "$f"
}

shot home 4 --scene StartingScene &
shot profile 4 --scene ProfileScene &
shot profile2 5 --scene ProfileScene --script "$(script profile2 '1 click Canvas/RightButton')" &
shot fitting 4 --scene FittingScene &
wait
shot fitting-dressed 4 --scene FittingScene &
shot home-dressed 4 --scene StartingScene &
shot face-gallery 3 --scene FaceGallery &
shot ending 12 --scene MainSceneEnd2 &
shot stage1 7 --scene MainScene &
wait
shot stage2 7 --scene MainScene2 &
shot stage3 7 --scene MainScene3 &
shot stage4 7 --scene MainScene4 &
shot stage5 7 --scene MainScene5 &
wait
shot stage6 7 --scene MainScene6 &
shot stage7 7 --scene MainSceneLast &
shot stage8 7 --scene MainSceneExtra &
shot stage4-robot 30 --scene MainScene4 --autoplay &
wait
# Stage 1 played by a script: the slider to the top, GO, a swing in the sweet spot.
hit="$(script hit '3 slider Canvas/Slider 1' '3.1 click Canvas/GoButton' '7.82 click Canvas/SwingButton')"
shot swing 7.9 --scene MainScene --script "$hit" &
shot contact 8.0 --scene MainScene --script "$hit" &
shot home-run 12 --scene MainScene --script "$hit" &
shot fitting-walk 3 --scene FittingScene --script "$(script walk '1 joystick 0.7 -0.7')" &
wait
shot face-surprised 9.5 --scene MainScene --script "$hit" &
shot face-joy 11 --scene MainScene --script "$hit" &
shot face-home 5.7 --scene StartingScene &
wait
echo "screenshots in $out"
