#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (preset "fuzz") and runs one for a while:
#   scripts/fuzz.sh NAME SECONDS [libFuzzer options...]
# NAME: script, command-line, settings, record-codec, api-handler or static-files (fuzz/CMakeLists.txt).
# It starts from the committed corpus (fuzz/corpus/NAME) and keeps what it finds in
# build/fuzz/corpus/NAME, so the committed seeds stay small. A crashing input is written to
# build/fuzz/findings/NAME/; after fixing the fault, copy it into fuzz/corpus/NAME, where the
# normal build replays it as a test (fuzz_corpus_NAME).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [[ $# -lt 2 ]]; then
    echo "usage: scripts/fuzz.sh NAME SECONDS [libFuzzer options...]" >&2
    echo "names: $(ls fuzz/corpus | tr '\n' ' ')" >&2
    exit 2
fi
name=$1 seconds=$2
shift 2
if [[ ! -d fuzz/corpus/$name ]]; then
    echo "scripts/fuzz.sh: no harness '$name' (names: $(ls fuzz/corpus | tr '\n' ' '))" >&2
    exit 2
fi
if ! [[ $seconds =~ ^[0-9]+$ ]] || [[ $seconds -lt 1 ]]; then
    echo "scripts/fuzz.sh: SECONDS must be a whole number of seconds, got '$seconds'" >&2
    exit 2
fi

scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$name"

work=build/fuzz/corpus/$name findings=build/fuzz/findings/$name
mkdir -p "$work" "$findings"
# Leaks are looked for by the debug preset's tests; here they would stop every run at once
# (the harnesses keep one server or screen for the whole run).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "build/fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -artifact_prefix="$findings/" \
    -print_final_stats=1 "$@" "$work" "fuzz/corpus/$name"
