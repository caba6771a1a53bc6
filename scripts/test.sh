#!/usr/bin/env bash
# Sets everything up, builds every target (the browser build too) and runs every test through
# ctest.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
# The browser build, which the browser tests play and compare with the desktop build
# (tests/web); its libraries are built once per machine and kept outside the clone.
scripts/web.sh --no-setup
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev
