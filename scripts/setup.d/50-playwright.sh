#!/usr/bin/env bash
# Installs playwright-core (the browser driver only; it drives Debian's chromium) for the
# ranking web page test, into the project's node_modules/ (ignored by git).
# Pinned to an exact release: 1.61 is the last line whose "engines" accepts Node 18, the
# nodejs that Debian 12 ships (1.62 and later need Node 20). Any other installed version,
# left by an older set-up or pulled in by hand, is replaced.
set -euo pipefail
pinned=1.61.1
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
manifest="$root/node_modules/playwright-core/package.json"

installed_version() {
  [ -f "$manifest" ] || return 0
  sed -n 's/^[[:space:]]*"version":[[:space:]]*"\([^"]*\)".*/\1/p' "$manifest" | head -n 1
}

have="$(installed_version)"
if [ "$have" = "$pinned" ]; then
  echo "setup: playwright-core $pinned present"
  exit 0
fi
if ! command -v npm >/dev/null; then
  # Debian ships npm apart from nodejs; some nodejs builds bundle it (and conflict with it),
  # so it is installed only when missing rather than listed in packages.txt.
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: not root and no sudo; install as root: npm" >&2; exit 1; }
    sudo_cmd=(sudo)
  fi
  echo "setup: installing npm"
  # env carries the variable through sudo, which would drop it from the environment.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends npm
fi
echo "setup: installing playwright-core $pinned into $root/node_modules${have:+ (replacing $have)}"
cd "$root"
npm install --prefix "$root" --no-save --no-package-lock --no-audit --no-fund --loglevel=error \
  "playwright-core@$pinned"
have="$(installed_version)"
if [ "$have" != "$pinned" ]; then
  echo "setup: playwright-core ${have:-missing} after the install, wanted $pinned" >&2
  exit 1
fi
