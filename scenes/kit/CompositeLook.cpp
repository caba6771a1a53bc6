#include "scenes/kit/CompositeLook.h"

#include "platform/render/MeshRenderer.h"

namespace scenes {

namespace {

void collect(platform::SceneObject& o, std::vector<platform::Handle<platform::MeshRenderer>>& out) {
    for (platform::SceneObject* c : o.children()) {
        if (auto* r = c->getComponent<platform::MeshRenderer>()) out.emplace_back(r);
        collect(*c, out);
    }
}

}  // namespace

void CompositeLook::start() {
    parts_.clear();
    collect(sceneObject(), parts_);
    auto* own = sceneObject().getComponent<platform::MeshRenderer>();
    apply(own && own->enabled());
}

void CompositeLook::update() {
    // Runs after whatever showed or hid the model this frame (it sits below it, and the
    // updates go in hierarchy order), so the parts are drawn with it in the same frame.
    auto* own = sceneObject().getComponent<platform::MeshRenderer>();
    const bool shown = own && own->enabled();
    if (shown != shown_) apply(shown);
}

void CompositeLook::apply(bool shown) {
    shown_ = shown;
    for (auto& part : parts_)
        if (part) part->setEnabled(shown);
}

}  // namespace scenes
