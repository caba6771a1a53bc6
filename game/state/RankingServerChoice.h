#pragma once
// The ranking server the player chose (the settings panel's "ランキングサーバー / RANKING
// SERVER"), kept in the stored settings as "rankingServer": a server's address, or nothing for
// this device only (この端末のみ), the ranking kept on the device. The game uses it from the
// next scene on; a run given its server (--backend, the browser page's own server) keeps that
// one and leaves the stored choice for the runs after it.
#include <string>
#include <string_view>

namespace platform {
class Engine;
}  // namespace platform

namespace game {

class RankingServerChoice {
public:
    // At boot, before the first scene: the stored choice for the run. A stored address that is
    // not one (a hand-edited file) is left stored and not used: this device's ranking then.
    static void ApplyStored(platform::Engine& engine);

    // The address as stored; empty: this device only.
    static std::string Stored(const platform::Engine& engine);
    // What is wrong with `address` as a ranking server's address; empty when nothing is.
    static std::string Problem(std::string_view address);
    // Stores the choice (empty: this device only) and uses it from the next scene on. False,
    // with nothing stored, when the run was given its server or the address is not one.
    static bool Choose(platform::Engine& engine, std::string_view address);

    // The run's server is its own (the command line, the browser page): the choice waits.
    static bool FixedForThisRun(const platform::Engine& engine);
    // The server in use in this scene, and the one the next scene uses; empty: this device.
    static std::string InUse(const platform::Engine& engine);
    static std::string Next(const platform::Engine& engine);
};

}  // namespace game
