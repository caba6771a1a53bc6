#!/usr/bin/env bash
# Sets everything up, builds the game and runs it. Extra arguments go to blast-batter.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ $# -eq 0 ]; then
  set -- --headless --scene Smoke --seconds 5
fi
exec build/release/app/blast-batter "$@"
