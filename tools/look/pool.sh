# shellcheck shell=bash
# Sourced by the picture scripts: runs a function once for each item, at most SHOOT_JOBS
# (default 4) at a time, since each shot is a game and an Xvfb of its own.
#   pool FUNCTION ITEM...   (an item is split on spaces into the function's arguments)
pool() {
    local fn=$1 running=0 item
    shift
    for item in "$@"; do
        # shellcheck disable=SC2086
        "$fn" $item &
        running=$((running + 1))
        if ((running >= ${SHOOT_JOBS:-4})); then
            wait -n || true
            running=$((running - 1))
        fi
    done
    wait || true
}
