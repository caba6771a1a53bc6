/*
 * Folds the enabled flag, pending removal and the object's hierarchy state into one cached live
 * flag, and notifies the engine and the hooks only when that flag flips.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace platform {

Transform& Component::transform() const {
    return owner_->transform();
}
Engine& Component::engine() const {
    return owner_->engine();
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    refreshLive();
}

void Component::refreshLive() {
    bool now = enabled_ && !pendingRemoval_ && owner_ && owner_->activeInHierarchy();
    if (now == live_) return;
    // Stored before the hooks run, so an onEnable that calls startSequence already finds the
    // behaviour live.
    live_ = now;
    auto* b = dynamic_cast<Behaviour*>(this);
    if (b) {
        if (now)
            engine().updateList_.add(b);
        else
            engine().updateList_.notLive(b);
    }
    if (now) {
        onEnable();
        if (b) engine().behaviourBecameLive(b);
    } else {
        onDisable();
        // Sequences end with their behaviour's object going inactive; deferred calls do not.
        if (b) engine().stopSequences(b);
    }
}

}  // namespace platform
