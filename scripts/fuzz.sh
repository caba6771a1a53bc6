#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (preset "fuzz") and runs them:
#   scripts/fuzz.sh NAME SECONDS [libFuzzer options...]   one harness for a while
#   scripts/fuzz.sh all SECONDS                           every harness for SECONDS each (CI)
# NAME: script, command-line, settings, record-codec, api-handler or static-files
# (fuzz/CMakeLists.txt). A run starts from the committed corpus (fuzz/corpus/NAME) and keeps what
# it finds in build/fuzz/corpus/NAME, so the committed seeds stay small. A crashing input is
# written to build/fuzz/findings/NAME/; after fixing the fault, copy it into fuzz/corpus/NAME,
# where the normal build replays it as a test (fuzz_corpus_NAME).
# "all" runs FUZZ_JOBS harnesses at once (default: the number of cores), each on one core, and
# fails, naming the harness and its finding, when any of them finds a fault.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

names=$(ls fuzz/corpus | tr '\n' ' ')
if [[ $# -lt 2 ]]; then
    echo "usage: scripts/fuzz.sh NAME|all SECONDS [libFuzzer options...]" >&2
    echo "names: $names" >&2
    exit 2
fi
name=$1 seconds=$2
shift 2
if [[ $name != all && ! -d fuzz/corpus/$name ]]; then
    echo "scripts/fuzz.sh: no harness '$name' (names: $names)" >&2
    exit 2
fi
if ! [[ $seconds =~ ^[0-9]+$ ]] || [[ $seconds -lt 1 ]]; then
    echo "scripts/fuzz.sh: SECONDS must be a whole number of seconds, got '$seconds'" >&2
    exit 2
fi

scripts/setup.sh >/dev/null
cmake --preset fuzz >/dev/null
if [[ $name == all ]]; then
    targets=()
    for n in $names; do targets+=("fuzz_$n"); done
    cmake --build --preset fuzz --target "${targets[@]}"
else
    cmake --build --preset fuzz --target "fuzz_$name"
fi

# Leaks are looked for by the debug preset's tests; here they would stop every run at once
# (the harnesses keep one server or screen for the whole run).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One harness for `seconds`; an input that takes over 10 s is a finding too (a hang).
fuzz_one() {
    local n=$1
    shift
    local work=build/fuzz/corpus/$n findings=build/fuzz/findings/$n
    mkdir -p "$work" "$findings"
    "build/fuzz/fuzz/fuzz_$n" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$findings/" \
        -print_final_stats=1 "$@" "$work" "fuzz/corpus/$n"
}

if [[ $name != all ]]; then
    fuzz_one "$name" "$@"
    exit $?
fi

jobs=${FUZZ_JOBS:-$(nproc)}
logs=build/fuzz/logs
rm -rf "$logs"
mkdir -p "$logs"
start=$(date +%s)
for n in $names; do
    while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n || true; done
    {
        status=0
        fuzz_one "$n" >"$logs/$n.log" 2>&1 || status=$?
        echo "$status" >"$logs/$n.status"
    } &
done
wait
failed=0
for n in $names; do
    status=$(cat "$logs/$n.status")
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$n.log" | grep -o '[0-9]*$' || echo "?")
    if [[ $status -eq 0 ]]; then
        echo "fuzz: $n: no fault in $seconds s ($runs inputs)"
    else
        failed=1
        echo "fuzz: $n: FOUND A FAULT (exit status $status); the input is in build/fuzz/findings/$n/:" >&2
        ls -1 "build/fuzz/findings/$n" >&2 || true
        grep -E 'fuzz check failed|ERROR: |SUMMARY: |runtime error' "$logs/$n.log" | head -n 10 >&2 || true
        echo "fuzz: fix the fault, then copy the input into fuzz/corpus/$n (the whole log: $logs/$n.log)" >&2
    fi
done
echo "fuzz: every harness for $seconds s, $jobs at once, in $(($(date +%s) - start)) s"
exit $failed
