#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the C++ sources, with the dev build's
# compile commands (configured first if need be), as many at once as there are cores. Any
# finding fails the run.
#   scripts/tidy.sh                  every .cpp file of the build
#   scripts/tidy.sh --changed [REF]  the .cpp files changed since REF (default: main), and all
#                                    of them when a header or .clang-tidy changed
#   scripts/tidy.sh FILE...          those files
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
command -v clang-tidy >/dev/null || { echo "tidy: clang-tidy is not installed (scripts/setup.sh)" >&2; exit 1; }
[ -f build/dev/compile_commands.json ] || cmake --preset dev >/dev/null
# The build's own .cpp files (the generated ones aside).
mapfile -t built < <(sed -n 's/^ *"file": "\(.*\.cpp\)",\{0,1\}$/\1/p' build/dev/compile_commands.json |
  sed "s#^$PWD/##" | grep -v '^build/' | sort -u)
files=()
if [ "${1:-}" = "--changed" ]; then
  ref="${2:-main}"
  base="$(git merge-base "$ref" HEAD)"
  mapfile -t changed < <(git diff --name-only "$base" -- && git ls-files --others --exclude-standard)
  if printf '%s\n' "${changed[@]}" | grep -qE '\.h$|^\.clang-tidy$'; then
    files=("${built[@]}")
  else
    for f in "${changed[@]}"; do
      printf '%s\n' "${built[@]}" | grep -qxF "$f" && files+=("$f")
    done
  fi
elif [ $# -gt 0 ]; then
  files=("$@")
else
  files=("${built[@]}")
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no file to check"
  exit 0
fi
start=$SECONDS
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
printf '%s\n' "${files[@]}" | xargs -r -n 4 -P "$(nproc)" clang-tidy -p build/dev --quiet --warnings-as-errors='*' \
  >"$out" 2>/dev/null || status=$?
if [ $status -ne 0 ]; then
  grep -E 'error:|warning:' "$out" | sort -u >&2 || true
  echo "tidy: findings in the ${#files[@]} files checked (see above); $((SECONDS - start)) s" >&2
  exit 1
fi
echo "tidy: ${#files[@]} files clean in $((SECONDS - start)) s"
