// A visit to the costume room after stage 3 was played once, from the home screen: the badge,
// the locked slot and its unlock (by the error panel without a video, by a video watched to its
// end, not by one closed early), the hat and uniform chosen and worn in the next stage, and the
// walls holding her in while the stick walks her about. Read through the run report, as a
// tester reads a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Report.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Script.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"

namespace {

using nlohmann::json;

const std::string kContent = "Canvas/Scroll View/Viewport/Content/";

// The game headless from the home screen, with a player who has played stages 1 to 3 once
// each and has not seen the uniform stage 3 brought.
struct Visit {
    Visit(platform::Script script, bool fill)
        : owned(platform::EngineSetup::headless().script(std::move(script)).adFill(fill).build()), engine(*owned) {
        platform::StaticFields::resetAll();
        auto* s = engine.system<platform::SettingsStore>();
        s->setString("name", "Aoi(ID:abc123)");
        for (const char* k : {"stage1", "stage2", "stage3", "stage3firstplay"}) s->setInt(k, 1);
        s->setInt("firstplay", 0);
        scenes::registerAll(engine);
        engine.loadScene("StartingScene");
    }
    ~Visit() { platform::StaticFields::resetAll(); }

    void runTo(double seconds) {
        while (engine.time().time < seconds - 1e-9) engine.frame();
    }
    json reportAt(double seconds) {
        runTo(seconds);
        app::ReportInputs inputs;
        inputs.scriptErrors = engine.system<platform::InputSystem>()->errors();
        return json::parse(app::buildReport(engine, inputs));
    }

    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
};

bool control(const json& r, const std::string& path) {
    for (const auto& p : r["controls"].value("Canvas", json::array()))
        if (p == path) return true;
    return false;
}
bool image(const json& r, const std::string& path) {
    return r["images"].value("Canvas", json::object()).contains(path);
}
int setting(const json& r, const char* key) {
    return r["settings"].value(key, -1);
}

TEST(CostumeVisit, TheBadgeTheLockWithoutAVideoTheChosenCostumeTheWallsAndTheNextStage) {
    const platform::Script script = platform::Script::load(std::string(BB_SOURCE_DIR) + "/docs/costume-visit.txt");
    ASSERT_TRUE(script.errors.empty()) << script.errors.front();
    Visit v(script, false);

    json r = v.reportAt(0.5);
    ASSERT_EQ(r["scene"], "StartingScene");
    EXPECT_TRUE(image(r, "Canvas/NewImage")) << "a new uniform waits";

    r = v.reportAt(1.5);
    ASSERT_EQ(r["scene"], "FittingScene");
    EXPECT_EQ(setting(r, "stage3firstplay"), 2) << "the badge is used up";
    EXPECT_TRUE(control(r, kContent + "Button7"));
    EXPECT_TRUE(control(r, kContent + "Button8")) << "slot 8 is there...";
    EXPECT_TRUE(image(r, kContent + "LockImage8")) << "...behind its lock";
    EXPECT_TRUE(control(r, kContent + "LockButton8"));
    for (int n = 9; n <= 11; ++n) {
        EXPECT_FALSE(control(r, kContent + "Button" + std::to_string(n))) << n << ": its stage is unplayed";
        EXPECT_FALSE(control(r, kContent + "LockButton" + std::to_string(n))) << n;
    }

    r = v.reportAt(2.3);
    EXPECT_TRUE(control(r, "Canvas/LockPanel/YesButton")) << "the lock asks";
    EXPECT_EQ(r["statics"]["FittingGameManager"]["buttonNum"], 2);
    r = v.reportAt(2.8);
    EXPECT_TRUE(control(r, "Canvas/ErrorPanel/Button")) << "no video: the error panel";
    EXPECT_EQ(setting(r, "watch2"), 0);
    r = v.reportAt(3.3);
    EXPECT_EQ(setting(r, "watch2"), 1) << "opened for good";
    EXPECT_FALSE(image(r, kContent + "LockImage8"));
    EXPECT_FALSE(control(r, kContent + "LockButton8"));
    EXPECT_FALSE(image(r, "Canvas/LockPanel"));
    EXPECT_FALSE(image(r, "Canvas/ErrorPanel"));

    r = v.reportAt(4.3);
    EXPECT_EQ(setting(r, "hat"), 3);
    EXPECT_EQ(setting(r, "cloth"), 2);

    // The walk: into the far right corner, then across to the near left one. The room's inside
    // is x -2.4..2.4, z -1.0..3.6 (the mirror wall at 3.6, the open side at -1.0); her body is
    // 0.28 m round her middle, and a wall lets her in by a step at most.
    float maxX = 0, maxZ = -10, minZ = 10, moved = 0;
    platform::Vec3 last{};
    while (v.engine.time().time < 12.9) {
        v.engine.frame();
        if (platform::SceneObject* h = v.engine.find("Humanoid")) {
            const platform::Vec3 p = h->transform().position();
            moved += (p - last).magnitude() * (v.engine.time().time > 4.6 ? 1.0f : 0.0f);
            last = p;
            maxX = std::max(maxX, std::abs(p.x));
            maxZ = std::max(maxZ, p.z);
            minZ = std::min(minZ, p.z);
        }
    }
    EXPECT_GT(moved, 6.0f) << "the stick walked her";
    const float side = 2.4f, body = 0.28f, slack = 0.1f;
    EXPECT_LT(maxX, side - body + slack);
    EXPECT_GT(maxX, side - body - 0.3f) << "she reached a side wall";
    EXPECT_LT(maxZ, 3.6f - body + slack);
    EXPECT_GT(maxZ, 3.6f - body - 0.3f) << "she reached the mirror wall";
    EXPECT_GT(minZ, -1.0f + body - slack);
    EXPECT_LT(minZ, -1.0f + body + 0.3f) << "she reached the open side";

    r = v.reportAt(14.5);
    ASSERT_EQ(r["scene"], "FittingScene");
    EXPECT_TRUE(control(r, kContent + "Button8"));
    EXPECT_FALSE(control(r, kContent + "LockButton8")) << "open at once on the next visit";

    r = v.reportAt(17.5);
    ASSERT_EQ(r["scene"], "MainScene");
    platform::SceneObject* heroine = v.engine.find("Humanoid");
    ASSERT_TRUE(heroine);
    platform::SceneObject* head = heroine->findDescendant("J_Bip_C_Head");
    ASSERT_TRUE(head);
    for (const char* hat : {"SombreroHat", "TopHat", "WizardsHat", "BaseballHat", "ChristmasHat"})
        EXPECT_EQ(head->child(hat)->activeSelf(), std::string(hat) == "WizardsHat") << hat;
    for (const char* u : {"uniform", "uniform2", "uniform3", "uniform4", "uniform5"})
        EXPECT_EQ(heroine->child(u)->activeSelf(), std::string(u) == "uniform2") << u;
    EXPECT_TRUE(r["scriptErrors"].empty()) << r["scriptErrors"].dump();
}

TEST(CostumeVisit, AVideoClosedEarlyKeepsTheLockAndOneWatchedToItsEndOpensTheSlot) {
    // The room's video loads half a second after it opens, and plays for five seconds.
    const platform::Script script = platform::Script::parse(R"(
1.0 click Canvas/FittingButton
2.0 click "Canvas/Scroll View/Viewport/Content/LockButton8"
2.5 click Canvas/LockPanel/YesButton
4.0 click HouseAds/RewardedVideo/CloseButton
5.0 click Canvas/LockPanel/YesButton
)");
    ASSERT_TRUE(script.errors.empty()) << script.errors.front();
    Visit v(script, true);

    json r = v.reportAt(3.0);
    ASSERT_EQ(r["scene"], "FittingScene");
    EXPECT_NE(v.engine.find("HouseAds/RewardedVideo"), nullptr) << "the video plays";
    r = v.reportAt(4.5);
    EXPECT_EQ(v.engine.find("HouseAds/RewardedVideo"), nullptr);
    EXPECT_EQ(setting(r, "watch2"), 0) << "closed early: no reward";
    EXPECT_TRUE(image(r, kContent + "LockImage8"));
    EXPECT_TRUE(control(r, "Canvas/LockPanel/YesButton")) << "the question stays";

    // The next video, loaded after the close, watched to its end (5.0 + 5 s).
    r = v.reportAt(9.9);
    EXPECT_NE(v.engine.find("HouseAds/RewardedVideo"), nullptr);
    EXPECT_EQ(setting(r, "watch2"), 0);
    r = v.reportAt(10.1);
    EXPECT_EQ(setting(r, "watch2"), 1) << "the reward opened the slot";
    EXPECT_FALSE(image(r, kContent + "LockImage8"));
    EXPECT_FALSE(control(r, kContent + "LockButton8"));
    EXPECT_FALSE(image(r, "Canvas/LockPanel"));
    EXPECT_TRUE(r["scriptErrors"].empty()) << r["scriptErrors"].dump();
}

}  // namespace
