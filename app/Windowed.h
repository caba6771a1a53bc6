#pragma once
// The windowed game loop: opens the window, draws every tick and paces the ticks to the
// clock.
#include <cstdint>

#include "app/CommandLine.h"

namespace platform {
class Engine;
}

namespace app {

// Opens the window (540 x 960, resizable), gives the engine's InputSystem the live devices
// unless the options name a script, sends the AudioSystem's mix (when the engine has one) to
// the sound device (silent, with a message, when there is none; back to the silent output
// at exit), adds a ScriptRecorder writing to `--record FILE`, adds the RenderSystem, then runs `frames` ticks of 1/60 s
// (-1: until the game or the window asks to quit), paced to the wall clock: each tick is
// drawn; when the machine falls behind, at most a few ticks run undrawn to catch up, and
// beyond that the clock is let go rather than the game speeding up. With `--screenshot FILE`
// the last frame is written as PNG at exit. Returns the process exit code: 0, 1 when the
// screenshot could not be written, 2 when no window could be opened or the recording file
// could not be written (then nothing ran).
int runWindowed(platform::Engine& engine, const Options& options, std::int64_t frames);

} // namespace app
