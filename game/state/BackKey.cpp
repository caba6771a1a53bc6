/*
 * Splits one key press by platform: both tests share backDown and differ only in the Android
 * check, so a press never satisfies both.
 */
#include "game/state/BackKey.h"

#include "game/state/HomeValues.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace game {

namespace {
bool backDown(platform::Engine& engine) {
    auto* input = engine.system<platform::InputSystem>();
    return input && input->backPressed();
}
}  // namespace

bool BackKey::Pressed(platform::Engine& engine) {
    return engine.app().isAndroid() && backDown(engine);
}

bool BackKey::DesktopPressed(platform::Engine& engine) {
    return !engine.app().isAndroid() && backDown(engine);
}

bool BackKey::QuitStoringHat(platform::Engine& engine) {
    if (!Pressed(engine)) return false;
    // Stored before quitting, so the worn hat is already set when the app is told to close.
    StoredSettings(engine).set(StoredSettings::hat, HomeValues::hat);
    engine.app().quit();
    return true;
}

}  // namespace game
