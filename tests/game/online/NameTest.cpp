// The player's name on the home screen's name panel: the decision and its id tag, the names
// the ranking could not carry, reopening the panel, and the registration without a tag.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "game/online/ButtonNameDecide.h"
#include "game/online/ButtonRegist.h"
#include "game/online/PlayerName.h"
#include "game/state/HomeValues.h"
#include "platform/backend/FieldRules.h"
#include "platform/backend/Record.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/home/HomeFixture.h"

namespace {

using game::HomeValues;
using hometest::Game;

constexpr const char* kField = "Canvas/Panel/Panel/InputField";
constexpr const char* kDecide = "Canvas/Panel/Panel/DecideButton";
const std::regex kTag(R"(\(ID:[0-9a-z]{6}\))");

// The home screen of a first launch, with the name typed and decided.
std::string decide(Game& g, const std::string& typed) {
    EXPECT_TRUE(g.type(kField, typed));
    EXPECT_TRUE(g.click(kDecide));
    return g.storedText("name");
}

TEST(NameDecision, StoresTheNameWithANewTagCountsAVisitAndOpensTheProfile) {
    Game g;
    g.load("StartingScene");
    const std::string stored = decide(g, "Aoi!");
    ASSERT_EQ(stored.size(), 4u + 11u) << stored;
    EXPECT_EQ(stored.substr(0, 4), "Aoi!");
    EXPECT_TRUE(std::regex_match(stored.substr(4), kTag)) << stored;
    EXPECT_EQ(HomeValues::playerName.get(), "Aoi!");
    EXPECT_EQ(HomeValues::id.get(), stored.substr(4));
    EXPECT_EQ(g.stored("watch"), 1);
    g.engine.frame();
    EXPECT_EQ(g.engine.activeSceneName(), "ProfileScene");
}

TEST(NameDecision, AnEmptyFieldIsNoNameWithATag) {
    Game g;
    g.load("StartingScene");
    const std::string stored = decide(g, "");
    EXPECT_EQ(stored.substr(0, 7), "NO NAME");
    EXPECT_TRUE(std::regex_match(stored.substr(7), kTag)) << stored;
    EXPECT_EQ(HomeValues::playerName.get(), "NO NAME");
}

TEST(NameDecision, TagsComeFromTheSystemNotFromTheGamesSeed) {
    // Every run starts the game's generator from the same seed; the tags must still differ
    // from run to run, or every device would share them.
    std::set<std::string> tags;
    for (int run = 0; run < 5; ++run) {
        Game g;
        g.load("StartingScene");
        tags.insert(decide(g, "Aoi").substr(3));
    }
    EXPECT_EQ(tags.size(), 5u);
    // Uniform over the alphabet: 36 000 characters reach every one, none far from 1 in 36.
    std::map<char, int> counts;
    for (int i = 0; i < 6000; ++i)
        for (char c : game::ButtonNameDecide::GeneratePassword(6)) ++counts[c];
    EXPECT_EQ(counts.size(), 36u);
    for (const auto& [c, n] : counts) EXPECT_TRUE(n > 800 && n < 1200) << c << ": " << n;
    EXPECT_EQ(game::ButtonNameDecide::GeneratePassword(0), "");
}

TEST(NameDecision, ANameTheRankingCouldNotCarryIsRefusedWithAMessage) {
    const std::string longest(game::PlayerName::kMaxWithTag, 'a');
    const std::string japaneseLongest = [] {
        std::string s;
        for (std::size_t i = 0; i < game::PlayerName::kMaxWithTag; ++i) s += "あ";
        return s;
    }();
    auto times = [](const char* piece, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += piece;
        return s;
    };
    struct Case {
        std::string typed;
        bool accepted;
    } cases[] = {{longest, true},
                 {japaneseLongest, true},  // characters, not bytes
                 {longest + "a", false},
                 {"Ao\ti", false},
                 {std::string("Ao\xff"), false},
                 // Counted as the ranking stores them, in NFC: typed as e and a combining accent, 54
                 // code points are 27 characters; 50 of U+0958 are 100, as it decomposes.
                 {times("e\u0301", 27), true},
                 {times("\u0958", 50), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.size());
        Game g;
        g.load("StartingScene");
        ASSERT_TRUE(g.type(kField, c.typed));
        ASSERT_TRUE(g.click(kDecide));
        g.engine.frame();
        if (c.accepted) {
            EXPECT_EQ(g.engine.activeSceneName(), "ProfileScene");
            EXPECT_EQ(g.storedText("name").substr(0, c.typed.size()), c.typed);
            continue;
        }
        EXPECT_EQ(g.engine.activeSceneName(), "StartingScene");
        EXPECT_FALSE(g.settings->hasKey("name"));
        EXPECT_EQ(g.stored("watch"), 0);
        EXPECT_EQ(HomeValues::playerName.get(), "");
        const std::string message = g.text("Canvas/Panel/Panel/MessageText");
        EXPECT_NE(message.find(c.typed.size() > longest.size() ? "53" : "cannot be used"), std::string::npos)
            << message;
        // Mended, it goes through, and the message is gone.
        ASSERT_TRUE(g.type(kField, "Aoi"));
        ASSERT_TRUE(g.click(kDecide));
        EXPECT_FALSE(g.shown("Canvas/Panel/Panel/MessageText"));
        g.engine.frame();
        EXPECT_EQ(g.engine.activeSceneName(), "ProfileScene");
    }
}

TEST(NameDecision, ThePanelAndTheServerJudgeANameByTheOneRule) {
    // Whatever the panel takes with a tag, the server's field rules take as a record's "Name", and
    // nothing else: around the limit, in both forms of normalisation, with marks that add nothing.
    auto times = [](const char* piece, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += piece;
        return s;
    };
    const std::vector<std::string> names{times("a", 53),
                                         times("a", 54),
                                         times("e\u0301", 53),
                                         times("e\u0301", 54),
                                         times("\u00E9", 53),
                                         times("\u0958", 26),
                                         times("\u0958", 27),
                                         times("\uFB2C", 17),
                                         times("\uFB2C", 18),
                                         "Ao\u200Bi",
                                         "Ao\x7Fi",
                                         std::string("Ao\xC0\xAF"),
                                         times("\U0001F600", 53),
                                         times("\U0001F600", 54),
                                         times("\u1100\u1161", 53)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        platform::backend::Record record;
        record.className = "Ranking";
        record.set("Name", name + "(ID:abc123)");
        record.set("Score", 1);
        platform::backend::FieldRules::normalize(record);
        const bool server = !platform::backend::FieldRules::checkCreate(record).has_value();
        EXPECT_EQ(game::PlayerName::Problem(name, HomeValues::kIdLength).empty(), server);
    }
}

TEST(NameDecision, TheFieldTakesNoMoreThanARankingName) {
    Game g;
    g.load("StartingScene");
    ASSERT_TRUE(g.type(kField, std::string(100, 'x')));
    EXPECT_EQ(g.engine.findComponent<platform::InputField>(kField)->text().size(), 64u);
}

TEST(NameChange, ReopensThePanelWithTheStoredNameTagIncluded) {
    for (const bool named : {true, false}) {
        Game g;
        if (named) g.settings->setString("name", "Aoi(ID:abc123)");
        g.load("StartingScene");
        if (named) {
            EXPECT_FALSE(g.shown(kField));
        }
        ASSERT_TRUE(g.click("Canvas/NameChangeButton"));
        ASSERT_TRUE(g.shown(kField));
        EXPECT_EQ(g.engine.findComponent<platform::InputField>(kField)->text(), named ? "Aoi(ID:abc123)" : "NO NAME");
        if (!named) continue;
        // Deciding it unchanged appends a second tag; the home screen reads the last one.
        ASSERT_TRUE(g.click(kDecide));
        const std::string stored = g.storedText("name");
        EXPECT_EQ(stored.substr(0, 14), "Aoi(ID:abc123)");
        EXPECT_TRUE(std::regex_match(stored.substr(14), kTag));
        EXPECT_EQ(HomeValues::playerName.get(), "Aoi(ID:abc123)");
    }
}

// The registration variant sits on its own small screen: a label "NameText" and a field
// "InputField" at the root.
void buildRegistration(platform::Engine& e) {
    auto* canvas = e.createObject("Canvas");
    canvas->addComponent<platform::RectTransform>();
    auto* label = e.createObject("NameText");
    label->addComponent<platform::RectTransform>();
    label->addComponent<platform::Label>("");
    auto* field = e.createObject("InputField", canvas);
    field->addComponent<platform::RectTransform>();
    field->addComponent<platform::InputField>();
    auto* message = e.createObject("MessageText", canvas);
    message->addComponent<platform::Label>("");
    e.createObject("RegistButton")->addComponent<game::ButtonRegist>();
}

TEST(NameRegistration, StoresTheNameWithoutATagAndEmptiesTheField) {
    struct Case {
        const char* typed;
        const char* name;
    } cases[] = {{"Mika", "Mika"}, {"", "NO NAME"}};
    for (const auto& c : cases) {
        Game g;
        g.engine.registerScene("Registration", buildRegistration);
        HomeValues::id = "(ID:keep00)";
        g.load("Registration");
        auto* field = g.engine.findComponent<platform::InputField>("Canvas/InputField");
        field->setText(c.typed);
        g.engine.findComponent<game::ButtonRegist>("RegistButton")->OnClick();
        EXPECT_EQ(g.storedText("name"), c.name);
        EXPECT_EQ(g.text("NameText"), c.name);
        EXPECT_EQ(HomeValues::playerName.get(), c.name);
        EXPECT_EQ(HomeValues::id.get(), "(ID:keep00)");
        EXPECT_EQ(field->text(), "");
    }
    // Without a tag the whole ranking name is the typed one: 64 characters fit, 65 do not.
    Game g;
    g.engine.registerScene("Registration", buildRegistration);
    g.load("Registration");
    auto* field = g.engine.findComponent<platform::InputField>("Canvas/InputField");
    field->setText(std::string(65, 'm'));
    g.engine.findComponent<game::ButtonRegist>("RegistButton")->OnClick();
    EXPECT_FALSE(g.settings->hasKey("name"));
    EXPECT_EQ(field->text().size(), 65u) << "kept, to be shortened";
    EXPECT_NE(g.text("Canvas/MessageText").find("64"), std::string::npos);
}

}  // namespace
