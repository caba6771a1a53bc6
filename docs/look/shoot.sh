#!/usr/bin/env bash
# Takes the pictures of docs/look/ (docs/look/README.md): every stage's batting view and a
# home run in the ball camera, the screens around the stages that show the 3D world, and the
# ending, each under its own Xvfb with the bot playing, as <name>-<suffix>.png.
#   docs/look/shoot.sh after [build/dev/app/blast-batter]
# With SHOOT_MISSING=1 only the pictures not there yet are taken (a busy machine may fail one).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
suffix=${1:?which pictures: before or after}
game=$(realpath "${2:-build/dev/app/blast-batter}")
out=docs/look
jobs=${SHOOT_JOBS:-4}

# name scene seconds [extra arguments]
shots=(
  "stage1 MainScene 6.5"
  "stage1-homerun MainScene 11.5"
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
  "stage8 MainSceneExtra 8"
  "stage8-homerun MainSceneExtra 12 --autoplay-window goal"
  "intro MainScene 1.5"
  "home StartingScene 4"
  "fitting FittingScene 3"
  "profile ProfileScene 3"
  "ending-gate MainSceneEnd 6"
  "ending-ballpark MainSceneEnd2 14"
)
shoot() {
  local name=$1 scene=$2 seconds=$3
  shift 3
  if [[ -n ${SHOOT_MISSING:-} && -f $out/$name-$suffix.png ]]; then return; fi
  local dir
  dir=$(mktemp -d)
  xvfb-run -a -s "-screen 0 1080x1920x24" "$game" --scene "$scene" --autoplay "$@" --seconds "$seconds" \
    --data-dir "$dir" --screenshot "$out/$name-$suffix.png" >/dev/null 2>&1 || echo "shoot: $name failed" >&2
  rm -rf "$dir"
}
running=0
for s in "${shots[@]}"; do
  # shellcheck disable=SC2086
  shoot $s &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true
echo "shoot: ${#shots[@]} pictures in $out (*-$suffix.png)"
