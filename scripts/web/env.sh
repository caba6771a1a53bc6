# Sourced by the browser build's scripts: what Debian's emscripten needs around it.
# Debian's emscripten finds its own JavaScript modules (acorn, ...) in Debian's Node.js
# module folder; a Node.js from elsewhere does not look there by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# The libraries' own code: optimised, and no fused multiply-add anywhere, as the game's code
# (the desktop build and the browser build must compute the same floating-point results).
BB_WEB_LIB_CFLAGS="-O2 -ffp-contract=off"
bb_emcc_version() { emcc --version 2>/dev/null | sed -n '1s/.* \([0-9][0-9.]*\).*/\1/p'; }
