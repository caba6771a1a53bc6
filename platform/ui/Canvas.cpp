/*
 * Keeps a shared list of enabled canvases and answers which canvas an object belongs to. Enabling
 * adds a canvas to the list and disabling removes it, so a lookup for one engine filters that
 * list, sorts it by place in the hierarchy and walks no scene tree.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace platform {

namespace {

// Every live canvas of every engine (tests run several engines); main thread only.
std::vector<Canvas*>& liveCanvases() {
    static std::vector<Canvas*> all;
    return all;
}

// Sibling indices from the root down: sorting by them gives the hierarchy order.
std::vector<std::size_t> hierarchyPosition(const Engine& engine, const SceneObject* o) {
    // The climb collects indices leaf first, hence the reversal at the end. The second child of
    // the first root gives {0, 1}; its parent's {0} is a prefix and sorts before it.
    std::vector<std::size_t> pos;
    for (; o; o = o->parent()) {
        const auto& siblings = o->parent() ? o->parent()->children() : engine.roots();
        pos.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), o) - siblings.begin()));
    }
    std::reverse(pos.begin(), pos.end());
    return pos;
}

}  // namespace

Canvas* Canvas::of(const SceneObject* obj) {
    // Enabled state is not checked here, so callers must test the result themselves.
    for (const SceneObject* o = obj; o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* c = dynamic_cast<Canvas*>(comp.get()); c && !c->pendingRemoval()) return c;
    return nullptr;
}

void Canvas::onEnable() {
    liveCanvases().push_back(this);
}

void Canvas::onDisable() {
    std::erase(liveCanvases(), this);
}

std::vector<Canvas*> Canvas::activeCanvases(const Engine& engine) {
    std::vector<std::pair<std::vector<std::size_t>, Canvas*>> keyed;
    for (Canvas* c : liveCanvases())
        if (&c->engine() == &engine && !c->sceneObject().pendingDestroy())
            keyed.emplace_back(hierarchyPosition(engine, &c->sceneObject()), c);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    out.reserve(keyed.size());
    for (auto& [pos, c] : keyed) out.push_back(c);
    return out;
}

}  // namespace platform
