#!/usr/bin/env bash
# Sets everything up, builds the game and runs it. Extra arguments go to blast-batter.
# Without arguments it opens the game window at the logo; on a machine without a display it
# plays stage 1 headless with the autoplay bot and prints how each ball went, in a data
# directory of its own that is removed after, so the demo never uses up the player's first
# play or writes their bests.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ $# -eq 0 ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "no display: playing stage 1 headless with the autoplay bot"
    demo="$(mktemp -d)"
    trap 'rm -rf "$demo"' EXIT
    build/release/app/blast-batter --headless --scene MainScene --autoplay --seconds 180 --print-play --data-dir "$demo"
    exit $?
  fi
fi
exec build/release/app/blast-batter "$@"
