#!/usr/bin/env bash
# Formats every C and C++ file of the repository with its .clang-format (clang-format 14, as
# Debian 12 has it; scripts/packages.txt installs it).
#   scripts/format.sh           format the files in place
#   scripts/format.sh --check   change nothing; list the files that differ and fail if any do
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mode=fix
[ "${1:-}" = "--check" ] && mode=check
command -v clang-format >/dev/null || { echo "format: clang-format is not installed (scripts/setup.sh)" >&2; exit 1; }
version="$(clang-format --version)"
case "$version" in
  *"version 14."*) ;;
  *) echo "format: warning: the tree is formatted by clang-format 14; this is: $version" >&2 ;;
esac
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' '*.c' '*.cc' '*.hpp')
if [ "$mode" = fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -r -n 50 -P "$(nproc)" clang-format -i
  echo "format: ${#files[@]} files formatted"
  exit 0
fi
differ=()
while IFS= read -r f; do differ+=("$f"); done < <(
  printf '%s\0' "${files[@]}" | xargs -0 -r -n 50 -P "$(nproc)" clang-format --dry-run 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#differ[@]} -gt 0 ]; then
  echo "format: ${#differ[@]} of ${#files[@]} files differ from .clang-format; run scripts/format.sh:" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "format: all ${#files[@]} files as .clang-format has them"
