#pragma once
// Building blocks every scene builder shares: the canvas and its controls, cameras, and the
// scene's music object. Scenes differ in what they place, not in how a button is made.
//
//   SceneObject* canvas = kit::canvas(e);
//   kit::wireClick<game::StartButton>(kit::button(e, canvas, "StartButton", {540, 400}, {620, 180}, "START"));
//   kit::music(e, "bgmMenu");
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace platform {
class AudioSource;
class Camera;
}  // namespace platform

namespace scenes::kit {

// The look of the plain buttons of the menus.
inline constexpr platform::Color kButtonColour{0.15f, 0.45f, 0.85f, 1};
// The gold of the menus' titles and captions.
inline constexpr platform::Color kGold{1.0f, 0.85f, 0.3f, 1};
// The answers of every question the game asks, Japanese first, the same everywhere.
inline constexpr const char* kYes = "はい YES";
inline constexpr const char* kNo = "いいえ NO";

// A root "Canvas" (or the given name) of the reference size.
platform::SceneObject* canvas(platform::Engine& e, const char* name = "Canvas");
// An empty control: a rectangle at `center` (canvas units, origin bottom left) of `size`.
platform::SceneObject* control(platform::Engine& e, platform::SceneObject* parent, const char* name,
                               platform::Vec2 center, platform::Vec2 size);
// A child that covers its parent exactly (backgrounds, frames).
platform::SceneObject* fill(platform::Engine& e, platform::SceneObject* parent, const char* name);
platform::Label* label(platform::Engine& e, platform::SceneObject* parent, const char* name, platform::Vec2 center,
                       platform::Vec2 size, std::string text, float fontSize, platform::Color colour = {1, 1, 1, 1},
                       platform::TextAlignment align = platform::TextAlignment::Center);

struct ButtonLook {
    const char* picture = "ButtonBase";
    platform::Color colour = kButtonColour;
    float fontSize = 64;
};
// A button with its picture and a caption ("" for none) that fills it and takes no hits.
platform::SceneObject* button(platform::Engine& e, platform::SceneObject* parent, const char* name,
                              platform::Vec2 center, platform::Vec2 size, const std::string& caption,
                              ButtonLook look = {});

// A button that is only its picture, drawn as it is (an icon, a toggle's face).
platform::SceneObject* iconButton(platform::Engine& e, platform::SceneObject* parent, const char* name,
                                  platform::Vec2 center, platform::Vec2 size, const char* picture);

// Sends the button's clicks to `method` of `target` while the target lives.
template <class T, class Method>
void onClick(platform::SceneObject* buttonObject, T* target, Method method) {
    platform::Handle<T> h = target;
    buttonObject->getComponent<platform::Button>()->onClick.addListener([h, method] {
        if (h) (h.get()->*method)();
    });
}
// Adds the behaviour T to a button's object and sends the button's clicks to its OnClick.
template <class T>
T* wireClick(platform::SceneObject* o) {
    T* b = o->addComponent<T>();
    onClick(o, b, &T::OnClick);
    return b;
}
// Sends the button's clicks to the scene `scene` through the scene gate, as the home and
// navigation buttons do (a scene missing from the build is logged and the player stays).
void loadOnClick(platform::SceneObject* buttonObject, std::string scene);

// A camera looking from `position` at `lookAt`, drawn in `depth` order.
platform::Camera* camera(platform::Engine& e, const char* name, platform::Vec3 position, platform::Vec3 lookAt,
                         float depth);

// The scene's music object "BGM", looping the sound bank's `clip`.
platform::AudioSource* music(platform::Engine& e, const char* clip, float volume = 0.6f);

// Registers the resource `name` for loading by name, unless the build already has one of that
// name: the resources only one stage uses, registered by its world (scenes/stages/StageBuilder.h).
void prefab(platform::Engine& e, const char* name, platform::PrefabBuilder builder);

}  // namespace scenes::kit
