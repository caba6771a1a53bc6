#pragma once
// Watching a recorded play from the ranking (a row's watch button, `blast-batter --watch`, the web
// page's link into the browser game): the play is fetched from the ranking and replayed with the
// normal cameras, cut-ins and sounds (game/state/StagePlay), under a banner with the way back.
// Nothing of it is stored: a watched play never changes the watcher's bests, unlocks or ranking.
#include <functional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Engine;
}

namespace game {

class Watching {
public:
    using Failed = std::function<void(const std::string& problem)>;
    // Fetches the play `playId` and watches it; `back` is the scene the way back loads, `title`
    // whose play it is. While it loads nothing else changes; when it cannot be watched, `failed`
    // gets why (in both languages).
    static void Start(platform::Engine& engine, const std::string& playId, const std::string& title,
                      const std::string& back, const Failed& failed = {});
    // Watches a play already at hand (its encoded bytes).
    static bool StartFrom(platform::Engine& engine, const std::string& bytes, const std::string& title,
                          const std::string& back, std::string* problem = nullptr);

    static constexpr std::string_view kLoading = "プレイを読み込んでいます…\nLoading the play…";
};

// A row's watch button: watches its row's play, back to the ranking after it.
class WatchButton : public platform::Behaviour {
public:
    std::string className() const override { return "WatchButton"; }
    void OnClick();

    std::string playId;
    std::string title;
};

// The watch's banner over the stage (the prefab "WatchOverlay"): whose play it is and the way
// back. The stage's controls are the play's; the watcher's touches and keys reach only this: a
// tap on BACK, or the back key (Escape, B), ends the watch.
class WatchOverlay : public platform::Behaviour {
public:
    static constexpr std::string_view kPrefab = "WatchOverlay";
    std::string className() const override { return "WatchOverlay"; }
    void start() override;
    void update() override;

    platform::ObjectRef backButton;
    platform::ObjectRef title;  // a label
};

}  // namespace game
