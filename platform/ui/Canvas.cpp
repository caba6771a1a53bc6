#include "platform/ui/Canvas.h"

#include "platform/engine/SceneObject.h"

namespace platform {

Canvas* Canvas::of(const SceneObject* obj) {
    for (const SceneObject* o = obj; o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

} // namespace platform
