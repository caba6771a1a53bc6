#pragma once
// What the game does once when it starts, before its first scene, whichever scene that is:
// the home values are loaded from the stored settings, and the ranking server the player
// chose is taken for the run (RankingServerChoice.h). The home screen loads them again each
// time it starts; loading them here as well means a run that begins in a later scene
// (`--scene MainScene`, a test) wears, shows and stores back what the player has stored,
// never the process's initial values (the back key would otherwise write hat 0 over a stored
// hat). The app runs it in app/GameRunner.cpp, after the engine's systems are set up and
// before it loads the first scene.

namespace platform {
class Engine;
}

namespace game {

class Boot {
public:
    static void Run(platform::Engine& engine);
};

}  // namespace game
