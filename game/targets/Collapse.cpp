#include "game/targets/Collapse.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace game {

Collapse::Collapse() {
    BB_EXPOSE(Dest);
}

void Collapse::update() {
    // Every frame asks for `Dest` after a fresh 3 to 5 s draw; only the earliest request can
    // fall due first, so the engine keeps just that one. A block lives a few seconds in a
    // stage with hundreds of them: a queue of one call per block per frame would dominate
    // the frame time for nothing.
    const double now = engine().time().time;
    const double due = now + engine().random().range(3.0f, 5.0f);
    if (due_ < 0 || due < due_) {
        if (due_ >= 0) cancelInvoke("Dest");
        due_ = due;
        invoke("Dest", static_cast<float>(due - now));
    }
}

void Collapse::Dest() {
    due_ = -1;
    sceneObject().setActive(false);
}

void Collapse::onDisable() {
    // A hidden block forgets its timer: the pool may show it again at any time, and it must
    // then live its full 3 to 5 s from the new activation.
    if (due_ >= 0) cancelInvoke("Dest");
    due_ = -1;
}

}  // namespace game
