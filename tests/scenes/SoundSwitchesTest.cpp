// The settings panel's two toggles as a player uses them: music and sound effects off on the
// home screen, the next screen silent, and the next launch of the game still silent.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "game/state/Boot.h"
#include "game/state/HomeValues.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/Script.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Image.h"
#include "scenes/kit/SceneRegistry.h"

namespace {

namespace fs = std::filesystem;

// One launch of the game headless, its settings in `dir`, from its first scene.
struct Launch {
    Launch(const fs::path& dir, platform::Script script)
        : owned(platform::EngineSetup::headless().dataDir(dir).script(std::move(script)).build()), engine(*owned) {
        platform::StaticFields::resetAll();
        scenes::registerAll(engine);
        game::Boot::Run(engine);
        engine.loadScene(scenes::firstScene());
    }
    ~Launch() { platform::StaticFields::resetAll(); }
    void runUntil(double seconds) {
        while (engine.time().time < seconds - 1e-9) engine.frame();
    }
    // The looping music sounding now.
    std::vector<std::string> music() const {
        std::vector<std::string> out;
        for (const auto& v : engine.system<platform::AudioSystem>()->playingNow())
            if (v.looped) out.push_back(v.clip);
        return out;
    }
    int stored(const char* key) const { return engine.system<platform::SettingsStore>()->getInt(key, -1); }
    std::string picture(const char* path) const {
        auto* i = engine.findComponent<platform::Image>(path);
        return i ? i->picture() : "<none>";
    }

    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
};

TEST(SoundSwitches, OffOnTheHomeScreenSilencesTheNextScreenAndTheNextLaunch) {
    const fs::path dir = fs::temp_directory_path() / ("bb_switches_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        // Logo, title, tap, home with its name panel: a name first, then back home from the
        // profile, the settings, both toggles, and on to the stage select.
        Launch first(dir, platform::Script::parse("4 tap 540 900\n"
                                                  "6 type Canvas/Panel/Panel/InputField Aoi\n"
                                                  "6.5 click Canvas/Panel/Panel/DecideButton\n"
                                                  "7.5 click Canvas/HomeButton\n"
                                                  "9 click Canvas/SettingButton\n"
                                                  "9.5 click Canvas/SettingPanel/BGMButton\n"
                                                  "10 click Canvas/SettingPanel/SEButton\n"
                                                  "11 click Canvas/StageButton\n"));
        first.runUntil(9.2);
        ASSERT_EQ(first.engine.activeSceneName(), "StartingScene");
        EXPECT_EQ(first.music(), std::vector<std::string>{"bgmMenu"});
        EXPECT_EQ(first.picture("Canvas/SettingPanel/BGMButton"), "onImage");
        first.runUntil(10.5);
        EXPECT_EQ(first.stored("bgm"), 0);
        EXPECT_EQ(first.stored("se"), 0);
        EXPECT_TRUE(first.music().empty()) << "the toggle stops the home screen's music at once";
        EXPECT_EQ(first.picture("Canvas/SettingPanel/BGMButton"), "offImage");
        EXPECT_EQ(first.picture("Canvas/SettingPanel/SEButton"), "offImage");
        first.runUntil(12);
        ASSERT_EQ(first.engine.activeSceneName(), "StageSelectScene");
        EXPECT_TRUE(first.music().empty()) << "the stage select's music does not play";
    }
    {
        Launch second(dir, platform::Script::parse("4 tap 540 900\n6.5 click Canvas/SettingButton\n"));
        EXPECT_EQ(game::HomeValues::bgm, 0) << "loaded before the first scene";
        EXPECT_EQ(game::HomeValues::se, 0);
        second.runUntil(3.5);
        ASSERT_EQ(second.engine.activeSceneName(), "TitleScene");
        EXPECT_TRUE(second.music().empty());
        second.runUntil(6);
        ASSERT_EQ(second.engine.activeSceneName(), "StartingScene");
        EXPECT_TRUE(second.music().empty());
        second.runUntil(7);
        EXPECT_EQ(second.picture("Canvas/SettingPanel/BGMButton"), "offImage");
        EXPECT_EQ(second.picture("Canvas/SettingPanel/SEButton"), "offImage");
        // No tap sound was heard: effects are off.
        int taps = 0;
        for (const auto& ev : second.engine.system<platform::AudioSystem>()->silentOutput()->events())
            taps += ev.clip == "tap";
        EXPECT_EQ(taps, 0);
    }
    fs::remove_all(dir);
}

}  // namespace
