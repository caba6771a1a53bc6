#!/usr/bin/env bash
# Installs playwright-core (the browser driver only; it drives Debian's chromium) for the
# ranking web page test, into the project's node_modules/ (ignored by git).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if [ -f "$root/node_modules/playwright-core/package.json" ]; then
  echo "setup: playwright-core present"
  exit 0
fi
if ! command -v npm >/dev/null; then
  # Debian ships npm apart from nodejs; some nodejs builds bundle it.
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm
fi
echo "setup: installing playwright-core into $root/node_modules"
cd "$root"
npm install --prefix "$root" --no-save --no-package-lock --no-audit --no-fund --silent playwright-core@1
