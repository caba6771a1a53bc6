#pragma once
// The game in a browser page: the browser's main loop in place of the desktop's window loop
// (app/Windowed.h), on the same engine set-up.
#include <cstdint>
#include <memory>

#include "app/CommandLine.h"

namespace platform {
class Engine;
}

namespace app {

// Opens the page's canvas as the window (WebGL 2) and hands the engine to the browser's main
// loop (requestAnimationFrame), then returns: the game runs on after main has returned. Each
// animation frame runs the ticks of 1/60 s that the clock has gone on by, as the desktop window
// does (a few undrawn ticks to catch up, then the clock is let go rather than the game
// speeding up), so game time never depends on how fast the browser draws. The pause menu (P,
// a gamepad's Start) works as on the desktop, without blocking; while the tab is hidden the
// game and its sound stand still, and when it comes back they go on where they were. When the
// game quits (the pause menu's QUIT, the back key on the title) the loop ends and the page is
// told (Module.onGameEnded). Returns the exit code for main: 0, or 2 when the canvas could not
// be opened (the page says what is missing).
int runInBrowser(std::unique_ptr<platform::Engine> engine, const Options& options, std::int64_t frames);

}  // namespace app
