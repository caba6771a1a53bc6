#!/usr/bin/env bash
# Sets everything up, checks the formatting, builds the browser build, every target of the dev
# build and the release (both with warnings as errors), checks that the release holds none of
# the developer's scenes, runs clang-tidy, and runs every test through ctest (the browser
# build's too); then the same tests under the address and undefined-behaviour sanitizers (preset
# "sanitize", SANITIZE_TESTS: a ctest -R pattern, "all" for every test, "none" to skip), and a
# short fuzzing run of every harness (FUZZ_SECONDS each, default 30; 0 skips it) beside the
# corpus replays of the first step.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
scripts/format.sh --check
# The browser build, which the browser tests play and compare with the desktop build
# (tests/web); its libraries are built once per machine and kept outside the clone.
scripts/web.sh --no-setup
cmake --preset dev >/dev/null
cmake --build --preset dev

# The release as players get it: warnings as errors as in the dev build (a release-only warning
# of GCC must not wait for the next one to build it), and none of the developer's scenes.
cmake --preset release -DBB_WERROR=ON >/dev/null
cmake --build --preset release
listed="$(build/release/app/blast-batter --list-scenes)"
if grep -qxE 'Smoke|AdsPreview|FaceGallery' <<<"$listed"; then
  echo "test: the release lists a developer's scene:" >&2
  grep -xE 'Smoke|AdsPreview|FaceGallery' <<<"$listed" >&2
  exit 1
fi
echo "release: $(wc -l <<<"$listed") scenes, none of the developer's"

scripts/tidy.sh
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
