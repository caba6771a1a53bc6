#pragma once
// The scene's music object "BGM" and the music switch every scene with music obeys: when the
// scene starts, "BGM" is made inactive while the stored "bgm" is 0. Music objects may survive
// scene loads (`Bgm`), so the one a scene plays can be a survivor of an earlier scene, and it
// may be inactive (music off); these helpers find it either way.
#include <string_view>
#include <vector>

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace game {

class Music {
public:
    static constexpr std::string_view kObjectName = "BGM";

    // The live music object (a root named "BGM", active or not, not on its way out); the
    // oldest when there are several. None when the scene has no music.
    static platform::SceneObject* Find(const platform::Engine& engine);
    // The music rule: with the stored "bgm" at 0, every live "BGM" becomes inactive.
    static void ApplySwitch(platform::Engine& engine);
    // Objects named `name` that survived the last load (roots marked to survive, not on their
    // way out), oldest first; `except` is left out.
    static std::vector<platform::SceneObject*> Survivors(const platform::Engine& engine, std::string_view name,
                                                         const platform::SceneObject* except);
    // Whether two music objects play the same clip (both without a source count as the same).
    static bool SameMusic(const platform::SceneObject& a, const platform::SceneObject& b);
};

}  // namespace game
