#pragma once
// Pieces the menu screens share, built from the scene kit with their behaviours attached: the
// home button, the settings panel with the music and sound toggles, the veiled card a panel
// sits on, the desktop's quit question, menu music that carries on across the menus, the
// advertising banner, and the developer's shortcut into the extra stage (debug builds only).
//
//   SceneObject* canvas = kit::canvas(e);
//   menu::homeButton(e, canvas, {540, 160});               // "Canvas/HomeButton" -> "StartingScene"
//   menu::settingPanel(e, canvas, {540, 1100});            // "Canvas/SettingPanel/BGMButton", ".../SEButton"
//   menu::quitPanel(e, canvas);                             // "Canvas/QuitPanel/Card/QuitYesButton", "...NoButton"
//   menu::menuMusic(e, "bgmMenu");                          // "BGM" with Bgm
//   menu::banner(e);                                        // "Banner" with GoogleAdmobBanner
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/ui/Vec2.h"

namespace platform {
class AudioSource;
}

namespace scenes::menu {

// "HomeButton" under `parent`, carrying ButtonHome.
platform::SceneObject* homeButton(platform::Engine& e, platform::SceneObject* parent, platform::Vec2 center,
                                  platform::Vec2 size = {420, 130});

// "SettingPanel" under `parent` (the home screen's canvas): a panel with the captions
// "MUSIC / 音楽" and "SOUND / 効果音" and the toggles "BGMButton" (ButtonBGM) and "SEButton"
// (ButtonSE), showing "onImage" and "offImage". The panel is active as built; the settings
// button's ButtonSetting hides it when it starts. Other rows (the account button) go under it
// below y = 110 of its 760 x 420.
platform::SceneObject* settingPanel(platform::Engine& e, platform::SceneObject* parent, platform::Vec2 center);

// A dark veil "`name`" over the whole of `canvas` (it takes the touches meant for what lies
// under it) with a card "`cardName`" of `cardSize` in the middle, returned in `card`.
platform::SceneObject* overlay(platform::Engine& e, platform::SceneObject* canvas, const char* name,
                               const char* cardName, platform::Vec2 cardSize, platform::SceneObject** card);

// The desktop's "quit the game?" question, "QuitPanel" over `canvas`, with "QuitYesButton" and
// "QuitNoButton" (ButtonQuit) on its "Card". Active as built: the screen's driver hides it.
platform::SceneObject* quitPanel(platform::Engine& e, platform::SceneObject* canvas);

// The root "Banner" carrying GoogleAdmobBanner: the scene shows the process's banner, a strip
// 960 x 150 at the top of the canvas (keep that strip free of what the player must see).
platform::SceneObject* banner(platform::Engine& e);

// The scene's music object "BGM" playing `clip`, carrying Bgm: screens with the same music
// keep one object playing across their loads.
platform::AudioSource* menuMusic(platform::Engine& e, const char* clip);

// "DebugButton" (ButtonDebug: into the extra stage) in builds with BB_DEBUG_TOOLS; nothing
// (nullptr) in others.
platform::SceneObject* debugButton(platform::Engine& e, platform::SceneObject* parent, platform::Vec2 center);

}  // namespace scenes::menu
