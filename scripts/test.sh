#!/usr/bin/env bash
# Sets everything up, builds every target and runs every test through ctest; then the same tests
# under the address and undefined-behaviour sanitizers (preset "sanitize", SANITIZE_TESTS: a
# ctest -R pattern, "all" for every test, "none" to skip), and a short fuzzing run of every
# harness (FUZZ_SECONDS each, default 30; 0 skips it) beside the corpus replays of the first step.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev

sanitize=${SANITIZE_TESTS:-all}
if [[ $sanitize != none ]]; then
    cmake --preset sanitize >/dev/null
    cmake --build --preset sanitize
    if [[ $sanitize == all ]]; then
        ctest --preset sanitize
    else
        ctest --preset sanitize -R "$sanitize"
    fi
fi

fuzz_seconds=${FUZZ_SECONDS:-30}
if [[ $fuzz_seconds != 0 ]]; then
    scripts/fuzz.sh all "$fuzz_seconds"
fi
