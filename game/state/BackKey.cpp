#include "game/state/BackKey.h"

#include "game/state/HomeValues.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace game {

bool BackKey::Pressed(platform::Engine& engine) {
    if (!engine.app().isAndroid()) return false;
    auto* input = engine.system<platform::InputSystem>();
    return input && input->backPressed();
}

bool BackKey::QuitStoringHat(platform::Engine& engine) {
    if (!Pressed(engine)) return false;
    StoredSettings(engine).set(StoredSettings::hat, HomeValues::hat);
    engine.app().quit();
    return true;
}

} // namespace game
