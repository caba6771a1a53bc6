#!/usr/bin/env bash
# Remakes the figures of assets/characters/ with Debian's Blender (a developer's tool: the build
# needs only the files it made). Installs blender and numpy through apt when they are missing
# (about 850 MB). With names, remakes only those: tools/characters/make.sh heroine bat
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
missing=()
command -v blender >/dev/null || missing+=(blender)
dpkg-query -W -f='${Status}' python3-numpy 2>/dev/null | grep -q 'install ok installed' || missing+=(python3-numpy)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}"
fi
blender -b --factory-startup --python tools/characters/figures.py -- assets/characters "$@" 2>&1 |
  grep -E '^figure |Error|Traceback|^  File' || true
