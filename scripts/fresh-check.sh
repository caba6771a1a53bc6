#!/usr/bin/env bash
# Proves that the README's two commands work on a fresh Debian 12 machine: bootstraps a
# bookworm minbase root with debootstrap, puts a clean export of HEAD in it, and runs
# scripts/test.sh and then scripts/run.sh (no display there: it plays stage 1 headless),
#   root: as root;
#   user: as a normal user with passwordless sudo, in a second fresh copy of the root.
# Each run installs every package itself, so Debian's own nodejs (18) is what the tests get.
# Run it before resolving any issue that changes the set-up or the dependencies.
#
# Usage: scripts/fresh-check.sh [--only root|user] [--keep] [--jobs N] [--mirror URL]
#   --only   do one of the two runs
#   --keep   keep build/fresh-root/ afterwards for a look inside (it is removed otherwise,
#            also on failure or interruption)
#   --jobs   build jobs inside the root (CMAKE_BUILD_PARALLEL_LEVEL; default: all cores)
#   --mirror the Debian archive to bootstrap from (default: the host's apt source for bookworm)
# Needs root (it runs itself through sudo otherwise), debootstrap (installed if missing) and
# the host's network. The apt sources, resolv.conf and locally added CA certificates are the
# host's. Logs stay in build/fresh-check-logs/.
#
# Each command runs in private mount, PID and UTS namespaces that enter the root with
# pivot_root rather than chroot: the mounts (/proc, /sys, /dev) never show on the host, and
# every process a run leaves behind ends with it. A plain chroot would also refuse Chromium's
# sandbox, which needs a user namespace, to the normal user.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
self="$repo/scripts/fresh-check.sh"
area="$repo/build/fresh-root"
logs="$repo/build/fresh-check-logs"
suite=bookworm
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
user=player
in_root=("$self" --in-root)

# Internal: --in-root ROOT CMD... runs CMD inside ROOT in private mount/PID/UTS namespaces,
# entered with pivot_root. It is a mode of this script rather than a function so that it is
# one process (unshare) that cleanup can end, taking the namespace down with it.
if [ "${1:-}" = --in-root ]; then
  shift
  exec unshare --mount --pid --uts --fork --kill-child --propagation private bash -c '
    set -euo pipefail
    root=$1; shift
    hostname fresh-check
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    cd "$root"
    mkdir -p .old-root
    pivot_root . .old-root
    cd /
    umount -l /.old-root
    rmdir /.old-root
    "$@"
  ' in-root "$@"
fi

usage() { sed -n '/^# Usage:/,/^# Needs root/{/^# Needs root/d;s/^# \{0,1\}//;p}' "$self"; }
only=""
keep=0
jobs=""
mirror=""
needs_value() { [ $# -ge 2 ] || { echo "fresh-check: $1 needs a value" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
  case "$1" in
    --only) needs_value "$@"; only="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --jobs) needs_value "$@"; jobs="$2"; shift 2 ;;
    --mirror) needs_value "$@"; mirror="$2"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "fresh-check: unknown argument: $1" >&2; usage >&2; exit 2 ;;
  esac
done
case "$only" in ""|root|user) ;; *) echo "fresh-check: --only takes root or user" >&2; exit 2 ;; esac
case "$jobs" in *[!0-9]*|0) echo "fresh-check: --jobs takes a positive number" >&2; exit 2 ;; esac

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "fresh-check: needs root, and sudo is not installed" >&2; exit 1; }
  args=()
  [ -n "$only" ] && args+=(--only "$only")
  [ "$keep" -eq 1 ] && args+=(--keep)
  [ -n "$jobs" ] && args+=(--jobs "$jobs")
  [ -n "$mirror" ] && args+=(--mirror "$mirror")
  exec sudo "$self" "${args[@]}"
fi

say() { echo "fresh-check: $*"; }
die() { echo "fresh-check: $*" >&2; exit 1; }

# The first enabled "deb" source for the suite, in either of apt's two formats.
host_mirror() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v suite="$suite" '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && enabled != "no" && uri != "") { print uri; found = 1; exit }
        types = suites = uri = enabled = ""
      }
      /^[[:space:]]*$/ { flush(); next }
      /^[[:space:]]*#/ { next }
      { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "") }
      key == "types" { types = $0 } key == "suites" { suites = $0 }
      key == "uris" { split($0, u, " "); uri = u[1] } key == "enabled" { enabled = tolower($0) }
      END { if (!found) flush() }' "$f" | head -n 1
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk -v suite="$suite" '$1 == "deb" && $3 == suite { print $2; exit }'
  done
}

# Copies the host's apt sources into the new root, leaving out files that need a keyring the
# root does not have, that name no bookworm suite (third-party repositories) or that list
# source packages only.
copy_sources() {
  local dest="$1" f k ok copied=0
  rm -f "$dest/etc/apt/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    ok=1
    grep -q "$suite" "$f" || ok=0
    # Binary package sources only: a file of source packages alone (deb-src) is the set-up's
    # to add (scripts/setup.d/20-deb-src.sh), as on a fresh machine.
    grep -qE '^[[:space:]]*(deb[[:space:]]|Types:([[:space:]]+[a-z-]+)*[[:space:]]+deb([[:space:]]|$))' "$f" || ok=0
    for k in $(grep -o -i -E '(signed-by[:=][[:space:]]*)[^] ,]+' "$f" | sed -E 's/^[^:=]*[:=][[:space:]]*//'); do
      [ -e "$dest$k" ] || ok=0
    done
    if [ "$ok" -eq 1 ]; then
      mkdir -p "$dest$(dirname "$f")"
      cp "$f" "$dest$f"
      copied=$((copied + 1))
      say "apt source: $f"
    else
      say "apt source left out (no $suite suite, or its keyring is not in a fresh root): $f"
    fi
  done
  [ "$copied" -gt 0 ] || die "none of the host's apt sources fits a fresh $suite root"
}

# The environment of a fresh login: nothing of the caller's leaks in (C.UTF-8: minbase has
# no other locale).
login_env() {
  local name="$1" home="$2" path="$3"
  printf '%s\n' env -i "HOME=$home" "USER=$name" "LOGNAME=$name" "PATH=$path" TERM=dumb LANG=C.UTF-8
  [ -n "$jobs" ] && printf '%s\n' "CMAKE_BUILD_PARALLEL_LEVEL=$jobs"
  return 0
}

# Runs a command in the background and waits for it, so that a signal reaches the traps at
# once (bash runs them only after a foreground command ends) and cleanup can end the command.
child=""
wait_for() {
  "$@" &
  child=$!
  local rc=0
  wait "$child" || rc=$?
  child=""
  return "$rc"
}

mounts_under() { findmnt -rn -o TARGET | awk -v a="$1" 'index($0, a) == 1' | sort -r; }

cleanup() {
  local rc=$?
  trap - EXIT INT TERM
  if [ -n "$child" ]; then
    # unshare ignores TERM while it waits; killed, it takes its namespace (--kill-child, and
    # a PID namespace) with every process in it down.
    kill -KILL "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  if [ -d "$area" ]; then
    # Mounts live in the runs' own namespaces; this only catches a run killed half-way.
    local m
    for m in $(mounts_under "$area"); do umount -l "$m" 2>/dev/null || true; done
    if [ "$keep" -eq 1 ]; then
      say "kept $area"
    elif [ -n "$(mounts_under "$area")" ]; then
      say "not removing $area: still mounted: $(mounts_under "$area" | tr '\n' ' ')" >&2
      rc=1
    else
      rm -rf --one-file-system "$area"
    fi
  fi
  if [ -n "${SUDO_UID:-}" ] && [ -d "$logs" ]; then chown -R "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" "$logs" || true; fi
  exit "$rc"
}

mkdir -p "$repo/build"
exec 9>"$repo/build/fresh-check.lock"
flock -n 9 || die "another fresh-check is running in $repo"
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for m in $(mounts_under "$area"); do umount -l "$m" 2>/dev/null || true; done
[ -z "$(mounts_under "$area")" ] || die "$area is still mounted; unmount it first"
rm -rf --one-file-system "$area"
mkdir -p "$area" "$logs"
rm -f "$logs"/*.log

git_() { git -c safe.directory='*' -C "$repo" "$@"; }
head_rev="$(git_ rev-parse --short HEAD)"
[ -z "$(git_ status --porcelain --untracked-files=no)" ] ||
  say "note: uncommitted changes are not part of the check; it uses HEAD ($head_rev)"
git_ archive --format=tar --prefix=blast-batter/ HEAD >"$area/repo.tar"

if ! command -v debootstrap >/dev/null; then
  say "installing debootstrap"
  env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi
[ -n "$mirror" ] || mirror="$(host_mirror | head -n 1)"
[ -n "$mirror" ] || die "the host's apt sources have no '$suite' suite; pass --mirror URL"

base="$area/base"
say "bootstrapping a $suite minbase root (log: $logs/debootstrap.log)"
t0=$SECONDS
keyopt=()
[ -f "$keyring" ] && keyopt=(--keyring="$keyring")
# In namespaces of its own: the /proc and /sys it mounts in the root never reach the host, and
# an interruption ends all of its processes.
wait_for unshare --mount --pid --propagation private --kill-child --fork \
  debootstrap --variant=minbase "${keyopt[@]}" "$suite" "$base" "$mirror" >"$logs/debootstrap.log" 2>&1 </dev/null ||
  { tail -n 20 "$logs/debootstrap.log" >&2; die "debootstrap failed"; }
copy_sources "$base"
cp -L /etc/resolv.conf "$base/etc/resolv.conf"
# The certificate authorities the host's administrator added: on a network that inspects TLS
# the npm registry is reachable only with them. ca-certificates, when the set-up installs it,
# takes them into the root's store as it would on the host.
if [ -d /usr/local/share/ca-certificates ]; then
  mkdir -p "$base/usr/local/share/ca-certificates"
  cp -a /usr/local/share/ca-certificates/. "$base/usr/local/share/ca-certificates/"
fi
# What every installed Debian has and minbase lacks: a hosts file with localhost.
printf '127.0.0.1\tlocalhost\n127.0.1.1\tfresh-check\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$base/etc/hosts"
echo fresh-check >"$base/etc/hostname"
# Installed daemons (postgresql, nginx) would start on the host's network; the tests start
# their own servers, so packages must not start theirs here.
printf '#!/bin/sh\nexit 101\n' >"$base/usr/sbin/policy-rc.d"
chmod 755 "$base/usr/sbin/policy-rc.d"
say "root ready in $((SECONDS - t0)) s"

declare -A result detail took
runs=()
[ "$only" != user ] && runs+=(root)
[ "$only" != root ] && runs+=(user)

root_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games

step() {  # step RUN LABEL CMD... : runs CMD with its output in the run's log
  local run="$1" label="$2"; shift 2
  local log="$logs/$run.log" t=$SECONDS
  say "[$run] $label"
  echo "=== $label" >>"$log"
  if wait_for "$@" </dev/null >>"$log" 2>&1; then
    echo "=== $label: ok after $((SECONDS - t)) s" >>"$log"
    return 0
  fi
  echo "=== $label: FAILED after $((SECONDS - t)) s" >>"$log"
  failed_step="$label"
  say "[$run] $label FAILED; last lines of $log:"
  tail -n 40 "$log" | sed 's/^/    /'
  return 1
}

do_run() {
  local run="$1" dir="$area/$1" home
  local -a cmd_env as
  rm -rf --one-file-system "$dir"
  cp -a "$base" "$dir"
  if [ "$run" = root ]; then
    home=/root
    mapfile -t cmd_env < <(login_env root /root "$root_path")
    tar -x -C "$dir$home" -f "$area/repo.tar"
    as=("${cmd_env[@]}")
  else
    home="/home/$user"
    step "$run" "add user $user with passwordless sudo" "${in_root[@]}" "$dir" env -i PATH="$root_path" bash -c "
      set -e
      DEBIAN_FRONTEND=noninteractive apt-get update -qq
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends sudo
      useradd -m -s /bin/bash $user
      echo '$user ALL=(ALL:ALL) NOPASSWD: ALL' >/etc/sudoers.d/$user
      chmod 440 /etc/sudoers.d/$user" || return 1
    tar -x -C "$dir$home" -f "$area/repo.tar"
    "${in_root[@]}" "$dir" chown -R "$user:$user" "$home/blast-batter"
    mapfile -t cmd_env < <(login_env "$user" "$home" "$user_path")
    as=(runuser -u "$user" -- "${cmd_env[@]}")
  fi
  step "$run" "scripts/test.sh" "${in_root[@]}" "$dir" "${as[@]}" bash -c "cd ~/blast-batter && scripts/test.sh" || return 1
  step "$run" "scripts/run.sh" "${in_root[@]}" "$dir" "${as[@]}" bash -c "cd ~/blast-batter && scripts/run.sh" || return 1
  sed -n '/^=== scripts\/run.sh$/,$p' "$logs/$run.log" | grep -q '^result: ' || { failed_step="scripts/run.sh printed no result line"; say "[$run] $failed_step"; return 1; }
  return 0
}

status=0
for run in "${runs[@]}"; do
  t=$SECONDS
  : >"$logs/$run.log"
  failed_step=""
  if do_run "$run"; then result[$run]=PASS; else result[$run]=FAIL; status=1; fi
  took[$run]=$((SECONDS - t))
  tests="$(grep -E '^[0-9]+% tests passed' "$logs/$run.log" | tail -n 1 || true)"
  play="$(grep -E '^result: ' "$logs/$run.log" | tail -n 1 || true)"
  detail[$run]="${failed_step:+failed at: $failed_step; }${tests:-no ctest summary}${play:+; run.sh: $play}"
  # Free the disk before the next run; --keep keeps both.
  [ "$keep" -eq 1 ] || rm -rf --one-file-system "$area/${run:?}"
done

echo
say "summary (HEAD $head_rev, Debian $suite minbase; logs in $logs)"
for run in "${runs[@]}"; do
  printf '  %s %-4s %dm%02ds  %s\n' "${result[$run]}" "$run" $((took[$run] / 60)) $((took[$run] % 60)) "${detail[$run]}"
done
exit "$status"
