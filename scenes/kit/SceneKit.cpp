/*
 * Builds scene objects out of engine components for the scene builders. The UI pieces stack on one
 * another: control places a rectangle, label and button start from one, fill stretches a child
 * over its parent, and iconButton is a button without a caption. The caller gets the new object or
 * component back and adjusts it further. Only loadOnClick leaves work for later, as a listener
 * that runs on a click.
 */
#include "scenes/kit/SceneKit.h"

#include <utility>

#include "game/state/SceneGate.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/sounds/SoundBank.h"

namespace scenes::kit {

using platform::Engine;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

SceneObject* canvas(Engine& e, const char* name) {
    SceneObject* c = e.createObject(name);
    c->addComponent<platform::Canvas>();
    c->addComponent<platform::RectTransform>()->fillParent();
    return c;
}

SceneObject* control(Engine& e, SceneObject* parent, const char* name, Vec2 center, Vec2 size) {
    SceneObject* o = e.createObject(name, parent);
    o->addComponent<platform::RectTransform>()->place(center, size);
    return o;
}

SceneObject* fill(Engine& e, SceneObject* parent, const char* name) {
    SceneObject* o = e.createObject(name, parent);
    o->addComponent<platform::RectTransform>()->fillParent();
    return o;
}

platform::Label* label(Engine& e, SceneObject* parent, const char* name, Vec2 center, Vec2 size, std::string text,
                       float fontSize, platform::Color colour, platform::TextAlignment align) {
    auto* l = control(e, parent, name, center, size)->addComponent<platform::Label>(std::move(text));
    l->setFontSize(fontSize);
    l->setColor(colour);
    l->setAlignment(align);
    return l;
}

SceneObject* button(Engine& e, SceneObject* parent, const char* name, Vec2 center, Vec2 size,
                    const std::string& caption, ButtonLook look) {
    SceneObject* o = control(e, parent, name, center, size);
    o->addComponent<platform::Image>(look.picture)->setColor(look.colour);
    o->addComponent<platform::Button>();
    // An empty caption makes no "Text" child at all, so a button from iconButton has none to look
    // up.
    if (!caption.empty()) {
        auto* text = fill(e, o, "Text")->addComponent<platform::Label>(caption);
        text->setFontSize(look.fontSize);
        // The caption covers the whole button, so as a raycast target it could take the hits meant
        // for the button under it.
        text->setRaycastTarget(false);
    }
    return o;
}

SceneObject* iconButton(Engine& e, SceneObject* parent, const char* name, Vec2 center, Vec2 size, const char* picture) {
    // The 40 fills the look's font size, which nothing uses here because the caption is empty.
    return button(e, parent, name, center, size, "", {picture, platform::Color::white(), 40});
}

void loadOnClick(SceneObject* buttonObject, std::string scene) {
    // The listener keeps a reference it can test, so a click after the button is gone loads
    // nothing. The object must already have its Button, as those from button() do.
    platform::ObjectRef self = buttonObject;
    buttonObject->getComponent<platform::Button>()->onClick.addListener([self, scene = std::move(scene)] {
        if (self) game::SceneGate::Load(self->engine(), scene, self->name());
    });
}

platform::Camera* camera(Engine& e, const char* name, Vec3 position, Vec3 lookAt, float depth) {
    SceneObject* o = e.createObject(name);
    o->transform().setPosition(position);
    // Turned only after it is placed, since the direction to lookAt depends on the camera's
    // position.
    o->transform().lookAt(lookAt);
    auto* c = o->addComponent<platform::Camera>();
    c->depth = depth;
    return c;
}

platform::AudioSource* music(Engine& e, const char* clip, float volume) {
    auto* source = e.createObject("BGM")->addComponent<platform::AudioSource>();
    source->clip = SoundBank::clip(clip);
    source->loop = true;
    source->setVolume(volume);
    return source;
}

void prefab(Engine& e, const char* name, platform::PrefabBuilder builder) {
    // The first builder registered under a name stays; a later one is dropped without a message,
    // even if it differs.
    if (!e.hasPrefab(name)) e.registerPrefab(name, std::move(builder));
}

}  // namespace scenes::kit
