#!/usr/bin/env bash
# Builds the game for the browser: WebAssembly with Debian's emscripten, from the same sources
# as the desktop game. Sets everything up first (scripts/setup.sh), builds the libraries from
# Debian's source packages once per machine (scripts/web/libs.sh, cached outside the clone),
# the game (preset web, in build/web), and packs what a server serves into build/web/dist/:
# the page index.html, every other file under a name with its content's hash, and a .gz and
# a .br beside each file that compresses (scripts/web/pack.py).
#
#   scripts/web.sh                 set up, build and pack
#   scripts/web.sh --no-setup      the same without the set-up (the packages are there)
#
# Serve it with the ranking server, which also answers the game's ranking:
#   build/release/server/blast-batter-server --web-root build/web/dist   and open /play/
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
setup=1
for arg in "$@"; do
  case "$arg" in
    --no-setup) setup=0 ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web: unknown argument: $arg" >&2; exit 2 ;;
  esac
done
[ "$setup" = 1 ] && scripts/setup.sh
# shellcheck source=scripts/web/env.sh
. scripts/web/env.sh
libs="$(scripts/web/libs.sh | tail -n 1)"
cmake --preset web -DBB_WEB_LIBS="$libs" >/dev/null
cmake --build --preset web
python3 scripts/web/pack.py build/web build/web/dist
