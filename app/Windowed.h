#pragma once
// The windowed game loop: opens the window, draws every tick and paces the ticks to the
// clock. The window's back ends (renderer, live devices, sound card) come with the engine's
// set-up.
#include <cstdint>
#include <string>

#include "app/CommandLine.h"

namespace platform {
class Engine;
}

namespace app {

// Runs an engine built by EngineSetup::windowed(): refuses the play when its recorder cannot
// write the recording file, opens the window (540 x 960, resizable, with the game's icon),
// then runs `frames` ticks of 1/60 s (-1: until the game or the window asks to quit), paced
// to the wall clock: each tick is drawn; when the machine falls behind, at most a few ticks
// run undrawn to catch up, and beyond that the clock is let go rather than the game speeding
// up. With `--screenshot FILE` the last frame is written as PNG at exit. At the end the
// window closes and the audio system's mix goes back to the silent output (the engine may
// live on for its report).
//
// The window's own keys (from the live devices, platform/input/LiveInput.h): F11 toggles
// fullscreen; P or a gamepad's Start pauses. While paused the engine does not tick at all
// (game time, deferred calls and the play's clock stand still), the sound device is paused,
// and the last frame is drawn dimmed under the pause menu (app/PauseMenu.h) until it resumes
// or quits. A pause is not a game event: a recorded play with pauses replays headless to the
// same report. A run that ends while paused (the window closed) screenshots the menu too.
//
// Returns the process exit code: 0, 1 when the screenshot could not be written, 2 when no
// window could be opened or the recording file could not be written (then nothing ran).
int runWindowed(platform::Engine& engine, const Options& options, std::int64_t frames);

// What to say when there is no display (`why` names what is missing): the window cannot
// open, and how to play headless instead.
void explainNoDisplay(const std::string& why);

}  // namespace app
