/*
 * Looks among the engine's root objects for music by name and compares what two of them play.
 * Roots on their way out are passed over in the searches.
 */
#include "game/state/Music.h"

#include "game/state/StoredSettings.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

namespace game {

platform::SceneObject* Music::Find(const platform::Engine& engine) {
    for (platform::SceneObject* r : engine.roots())
        if (r->name() == kObjectName && !r->pendingDestroy()) return r;
    return nullptr;
}

void Music::ApplySwitch(platform::Engine& engine) {
    // Any other value returns without activating anything, so switching the music back on is not
    // done here.
    if (StoredSettings(engine).get(StoredSettings::bgm) != 0) return;
    // Goes through the roots itself because Find stops at the first, and a second live "BGM" would
    // play on.
    for (platform::SceneObject* r : engine.roots())
        if (r->name() == kObjectName && !r->pendingDestroy()) r->setActive(false);
}

std::vector<platform::SceneObject*> Music::Survivors(const platform::Engine& engine, std::string_view name,
                                                     const platform::SceneObject* except) {
    std::vector<platform::SceneObject*> out;
    for (platform::SceneObject* r : engine.roots())
        if (r != except && r->survivesLoads() && !r->pendingDestroy() && r->name() == name) out.push_back(r);
    return out;
}

bool Music::SameMusic(const platform::SceneObject& a, const platform::SceneObject& b) {
    auto* sa = a.getComponent<platform::AudioSource>();
    auto* sb = b.getComponent<platform::AudioSource>();
    if (!sa || !sb) return !sa && !sb;
    // Also true when both sources have no clip; with just one clip missing, the next line gives
    // false.
    if (sa->clip == sb->clip) return true;
    return sa->clip && sb->clip && sa->clip->name() == sb->clip->name();
}

}  // namespace game
