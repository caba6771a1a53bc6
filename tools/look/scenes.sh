#!/usr/bin/env bash
# Every scene of the game before and after, side by side: runs each scene in two builds of the
# game at the same moment of the same run (the bot playing the stages) under Xvfb at 540 × 960,
# as the returning player of tools/look/shoot.sh, and puts each pair into one picture,
#   tools/look/scenes.sh BEFORE_GAME AFTER_GAME [OUT_DIR]   (default OUT_DIR: docs/look/scenes)
# e.g. with BEFORE_GAME built from the commit before the figures and the renderer's work.
# Needs Debian's python3-pil for the pictures (tools/look/side-by-side.py).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
# shellcheck disable=SC2034  # read through ${!side}
before=$(realpath "${1:?usage: tools/look/scenes.sh BEFORE_GAME AFTER_GAME [OUT_DIR]}")
after=$(realpath "${2:?usage: tools/look/scenes.sh BEFORE_GAME AFTER_GAME [OUT_DIR]}")
out=${3:-docs/look/scenes}
# shellcheck source=tools/look/pool.sh
source tools/look/pool.sh
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# The same returning player as tools/look/shoot.sh: named by the newcomer's walk-through, with
# the later stages played; one for each build, each in the layout its build writes.
for side in before after; do
    "${!side}" --headless --data-dir "$data/base-$side" --script docs/newcomer-walkthrough.txt --seconds 94 >/dev/null
    for key in stage2 stage3 stage4 stage5 stage6 stage7 watch2 watch3 watch4 watch5; do
        sqlite3 "$data/base-$side/settings.db" \
            "INSERT OR REPLACE INTO settings(key, type, int_value) VALUES('$key', 'int', 1);"
    done
done

# The moment each scene is shown at: seconds, and --autoplay for the batting stages. A scene
# not listed is shown at 3 s.
moment() {
    case "$1" in
        LogoScene) echo 1.5 ;;
        StartingScene | ProfileScene | ProfileScene2 | FittingScene) echo 4 ;;
        MainScene | MainScene2 | MainScene3 | MainScene4 | MainScene6) echo "6.5 --autoplay" ;;
        MainScene5 | MainSceneLast | MainSceneExtra) echo "8 --autoplay" ;;
        GoExtraStage) echo 4 ;;
        MainSceneEnd) echo 6 ;;
        MainSceneEnd2) echo 14 ;;
        EndRoll | EndRoll2) echo 12 ;;
        *) echo 3 ;;
    esac
}

shoot() {  # before|after SCENE FILE
    local side=$1 dir
    dir=$(mktemp -d -p "$data")
    cp -r "$data/base-$side/." "$dir"
    # shellcheck disable=SC2046
    set -- "${!side}" "$2" "$3" $(moment "$2")
    local game=$1 scene=$2 file=$3 seconds=$4
    shift 4
    xvfb-run -a -s "-screen 0 540x960x24" "$game" --scene "$scene" --seconds "$seconds" "$@" \
        --data-dir "$dir" --screenshot "$file" >/dev/null 2>&1 || echo "scenes: $scene failed in $game" >&2
}

pair() {  # SCENE
    shoot before "$1" "$data/$1-before.png"
    shoot after "$1" "$data/$1-after.png"
    if [[ -f $data/$1-before.png && -f $data/$1-after.png ]]; then
        tools/look/side-by-side.py "$out/$1.png" "$1 before=$data/$1-before.png" "$1 after=$data/$1-after.png"
        echo "scenes: $out/$1.png"
    fi
}

mapfile -t scenes < <("$after" --list-scenes | grep -vxE 'Smoke|AdsPreview')
pool pair "${scenes[@]}"

# The index beside the pictures, in the order the game lists its scenes.
{
    echo "# Every scene, before and after"
    echo
    echo "Each scene of the game at the same moment of the same run, before (left) and after"
    echo "(right), taken by \`tools/look/scenes.sh\` (the stages with the bot playing; the moment"
    echo "is the script's \`moment\` table). The pictures of particular moments of the stages are"
    echo "in [../world.md](../world.md), the figures' in [../README.md](../README.md)."
    echo
    for scene in "${scenes[@]}"; do
        [[ -f $out/$scene.png ]] || continue
        # shellcheck disable=SC2046
        set -- $(moment "$scene")
        echo "## $scene, at $1 s"
        echo
        echo "![$scene before and after]($scene.png)"
        echo
    done
} >"$out/README.md"
echo "scenes: $out/README.md"
