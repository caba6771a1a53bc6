// The one engine set-up: exactly the systems asked for, and what stands behind them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdsSystem.h"
#include "platform/ads/HouseAds.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/avatar/AvatarSystem.h"
#include "platform/backend/BackendSystem.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Script.h"
#include "platform/input/ScriptRecorder.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderRegistry.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/UiSystem.h"

namespace {

using platform::Engine;
using platform::EngineSetup;
using platform::Systems;

// One row pairs the flag handed to with() with a probe that asks a built engine whether the
// matching system is there. The name only labels failures. A system without a row here is checked
// by none of the loops below, so a new flag needs its own entry.
struct Kind {
    Systems flag;
    const char* name;
    std::function<bool(const Engine&)> present;
};

// The table is built on the first call and handed out by reference, so the nested loops walk the
// same vector without copying it. The probes capture nothing and take the engine as an argument,
// so they don't depend on any one engine's lifetime.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all{
        {Systems::Input, "Input", [](const Engine& e) { return e.system<platform::InputSystem>() != nullptr; }},
        {Systems::Ui, "Ui", [](const Engine& e) { return e.system<platform::UiSystem>() != nullptr; }},
        {Systems::Settings, "Settings", [](const Engine& e) { return e.system<platform::SettingsStore>() != nullptr; }},
        {Systems::Backend, "Backend", [](const Engine& e) { return e.system<platform::BackendSystem>() != nullptr; }},
        {Systems::Physics, "Physics", [](const Engine& e) { return e.system<platform::PhysicsWorld>() != nullptr; }},
        {Systems::Animation, "Animation",
         [](const Engine& e) { return e.system<platform::AnimationSystem>() != nullptr; }},
        {Systems::Audio, "Audio", [](const Engine& e) { return e.system<platform::AudioSystem>() != nullptr; }},
        {Systems::Render, "Render", [](const Engine& e) { return e.system<platform::RenderRegistry>() != nullptr; }},
        {Systems::Ads, "Ads", [](const Engine& e) { return e.system<platform::ads::AdsSystem>() != nullptr; }},
        {Systems::Avatar, "Avatar", [](const Engine& e) { return e.system<platform::AvatarSystem>() != nullptr; }},
    };
    return all;
}

// Asks for one system at a time and probes for all ten, so a set-up that quietly pulled in a
// second system would fail just as a missing one would. With Ui asked for, the Ui probe must be
// true and the Ads probe false.
TEST(EngineSetup, BuildsExactlyTheSystemsAskedFor) {
    for (const Kind& asked : kinds()) {
        SCOPED_TRACE(asked.name);
        auto engine = EngineSetup::headless().with(asked.flag).build();
        for (const Kind& k : kinds()) EXPECT_EQ(k.present(*engine), k.flag == asked.flag) << k.name;
    }
    // None has to be said outright: a set-up that never calls with() is expected to carry every
    // system, as the next engine shows.
    auto none = EngineSetup::headless().with(Systems::None).build();
    auto game = EngineSetup::headless().build();
    auto allButTwo = EngineSetup::headless().with(~(Systems::Backend | Systems::Render)).build();
    for (const Kind& k : kinds()) {
        EXPECT_FALSE(k.present(*none)) << k.name;
        EXPECT_TRUE(k.present(*game)) << k.name << ": the game has every system";
        EXPECT_EQ(k.present(*allButTwo), k.flag != Systems::Backend && k.flag != Systems::Render) << k.name;
    }
}

TEST(EngineSetup, SeedStorageInputAndRecorderAreThoseAskedFor) {
    // The random generator is reached through the engine itself, so the seed must arrive even when
    // no system is built.
    auto seeded = EngineSetup::headless().with(Systems::None).seed(77).build();
    EXPECT_EQ(seeded->random().seed(), 77u);

    // Settings in the data directory when one is given, else in memory.
    const auto dir = std::filesystem::temp_directory_path() / ("bb_setup_" + std::to_string(::getpid()));
    // The process id keeps test processes running side by side apart, but ids get reused, so
    // leftovers under the same name are cleared first. A path that doesn't exist is no error here.
    std::filesystem::remove_all(dir);
    {
        // The inner scope lets go of both engines before the directory is deleted.
        auto stored = EngineSetup::headless().with(Systems::Settings).dataDir(dir).build();
        // No frame or save call comes between this and the check for the file, so it must be on
        // disk by then.
        stored->system<platform::SettingsStore>()->setInt("stage1", 1);
        EXPECT_EQ(stored->system<platform::SettingsStore>()->filePath(), dir / platform::SettingsStore::kFileName);
        EXPECT_TRUE(std::filesystem::exists(dir / platform::SettingsStore::kFileName));
        // Built while the stored file holds stage1 = 1; getting the fallback 0 shows that this
        // store doesn't read it.
        auto memory = EngineSetup::headless().with(Systems::Settings).build();
        EXPECT_EQ(memory->system<platform::SettingsStore>()->getInt("stage1", 0), 0) << "not the file's";
    }
    std::filesystem::remove_all(dir);

    // Headless input has no source unless one is given: a script, or the caller's own.
    auto idle = EngineSetup::headless().with(Systems::Input).build();
    EXPECT_EQ(idle->system<platform::InputSystem>()->source(), nullptr);
    auto scripted =
        EngineSetup::headless().with(Systems::Input).script(platform::Script::parse("1 key back\n")).build();
    // The cast gives null both for no source and for a source of another type, and the assertion
    // stops the test before the pointer is used.
    auto* script = dynamic_cast<platform::ScriptedInput*>(scripted->system<platform::InputSystem>()->source());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->script().steps.size(), 1u);
    auto source = std::make_unique<platform::ScriptedInput>(platform::Script{});
    // The address is taken before the move, since source is null afterwards. Comparing it later
    // proves that the very object handed in was installed.
    platform::InputSource* own = source.get();
    auto given = EngineSetup::headless().with(Systems::Input).inputSource(std::move(source)).build();
    EXPECT_EQ(given->system<platform::InputSystem>()->source(), own);

    // Ads: the house network with fill unless the set-up says otherwise, or the caller's network.
    auto filled = EngineSetup::headless().with(Systems::Ads).build();
    EXPECT_TRUE(filled->system<platform::ads::AdsSystem>()->config().fill);
    // Casting the address gives null on a mismatch, where casting the reference would throw.
    EXPECT_NE(dynamic_cast<platform::ads::HouseAds*>(&filled->system<platform::ads::AdsSystem>()->network()), nullptr);
    auto unfilled = EngineSetup::headless().with(Systems::Ads).adFill(false).build();
    EXPECT_FALSE(unfilled->system<platform::ads::AdsSystem>()->config().fill);
    platform::ads::AdsConfig config;
    config.rewardedUnitId = "unit-of-a-test";
    // Filled in by the factory through its by-reference capture. It is read right after build()
    // with no frame run, so the factory must have been called during the build, with the caller's
    // config.
    std::string madeFor;
    auto custom =
        EngineSetup::headless()
            .with(Systems::Ads)
            .ads(config)
            .adNetwork([&](Engine& e, const platform::ads::AdsConfig& c) -> std::unique_ptr<platform::ads::AdNetwork> {
                madeFor = c.rewardedUnitId;
                return std::make_unique<platform::ads::HouseAds>(e, c);
            })
            .build();
    EXPECT_EQ(madeFor, "unit-of-a-test");
    EXPECT_EQ(custom->system<platform::ads::AdsSystem>()->config().rewardedUnitId, "unit-of-a-test");

    // The recorder comes on top of the systems; an unwritable file is its error to report.
    auto recording = EngineSetup::headless().with(Systems::None).recordTo("/nonexistent-dir/play.txt").build();
    ASSERT_NE(recording->system<platform::ScriptRecorder>(), nullptr);
    EXPECT_FALSE(recording->system<platform::ScriptRecorder>()->ok());
}

TEST(EngineSetup, AHeadlessFrameDeliversWhatTheBackendWasAskedBeforeIt) {
    // The embedded backend's first request opens its database and hashes its dummy password:
    // far longer than a headless frame. The answer still comes in the very next frame, on
    // every run.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // A fresh engine in each run makes the query a first request again.
        auto engine = EngineSetup::headless().with(Systems::Backend).build();
        auto& client = engine->system<platform::BackendSystem>()->client();
        // Stays -1 if the callback never runs. Only one frame is run, so a late answer fails the
        // check too.
        std::int64_t answered = -1;
        platform::backend::Query q("Ranking");
        client.count(q, [&](const platform::backend::Result<std::int64_t>& r) {
            // A failed assertion leaves only the lambda, not the test; answered then keeps -1 and
            // the check after the frame fails as well.
            ASSERT_TRUE(r.ok()) << r.errorMessage();
            answered = engine->time().frameCount;
        });
        engine->frame();
        EXPECT_EQ(answered, 1);
    }
}

}  // namespace
