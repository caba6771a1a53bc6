#!/usr/bin/env bash
# Adds a deb-src entry beside every deb entry of the machine's apt sources, so that the browser
# build can take the C libraries it needs from Debian's own source packages (apt-get source,
# scripts/web/libs.sh). Does nothing when apt already knows source packages.
set -euo pipefail
list=/etc/apt/sources.list.d/blast-batter-deb-src.sources

have_sources() {
  # apt-get indextargets lists the Sources indexes apt has downloaded.
  apt-get indextargets 2>/dev/null | grep -q '^MetaKey: .*/source/Sources$'
}
if have_sources; then
  echo "setup: Debian source packages known to apt"
  exit 0
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: not root and no sudo; add a deb-src entry to apt as root" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
if [ ! -e "$list" ]; then
  # deb822 stanzas and one-line entries alike: the same archives, suites and components, for
  # sources. Entries that are switched off (Enabled: no, comments) are left out.
  entries="$(
    {
      for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        # One stanza at a time (blank lines between them): kept when it has the type deb and
        # is not switched off, with its Types line made deb-src.
        awk '
          function flush() { if (isdeb && !off) printf "%s\n", stanza; stanza = ""; isdeb = 0; off = 0 }
          /^[[:space:]]*$/ { flush(); next }
          /^#/ { next }
          /^Types:/ { n = split($0, t, /[[:space:]]+/); for (i = 2; i <= n; i++) if (t[i] == "deb") isdeb = 1; $0 = "Types: deb-src" }
          /^Enabled:[[:space:]]*no/ { off = 1 }
          { stanza = stanza $0 "\n" }
          END { flush() }
        ' "$f"
      done
      for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$f"
      done
    }
  )"
  if [ -z "$entries" ]; then
    echo "setup: no deb entry found in apt's sources to add a deb-src entry beside" >&2
    exit 1
  fi
  case "$entries" in
    *Types:*) dest="$list" ;;
    *) dest="${list%.sources}.list" ;;
  esac
  echo "setup: adding Debian source packages to apt ($dest)"
  printf '# Added by Blast Batter'\''s set-up (scripts/setup.d/20-deb-src.sh) for the browser build.\n%s\n' "$entries" |
    "${sudo_cmd[@]}" tee "$dest" >/dev/null
fi
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
have_sources || { echo "setup: apt still lists no source packages after adding $list" >&2; exit 1; }
