// The field rules of every record class, as the server and the embedded mode both apply them.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend/FieldRules.h"

namespace pb = platform::backend;

namespace {

// Runs records, class names and text through the static checks of pb::FieldRules and compares the
// results with fixed expectations. The first test feeds a table of records to checkCreate, which
// gives nothing for an accepted record and an error code for a refused one. The second adds a
// ranking class and watches the same record go from refused to accepted. The third covers the text
// handling beneath: composing to NFC, counting length and making the key by which names compare
// equal. Class additions change state shared through static calls, so the order of steps in the
// second test matters.
TEST(FieldRulesTest, RecordsAreCheckedPerClass) {
    struct Case {
        const char* what;
        pb::Record record;
        const char* code;  // "" for accepted
    };
    auto rec = [](std::string cls, std::map<std::string, pb::FieldValue> f) {
        return pb::Record{std::move(cls), "", std::move(f)};
    };
    // Exactly at the limit, so the row that appends one more character shows that 64 is still
    // accepted and 65 is not.
    const std::string name64(64, 'x');
    // The refused names include an overlong UTF-8 form (C0 AF), an encoded surrogate, control
    // characters, and invisible or direction-changing characters that could make different names
    // look alike. Accents and emoji pass, so the rule is not simply ASCII.
    const std::vector<Case> cases{
        {"plain", rec("Ranking", {{"Name", "a(ID:abc123)"}, {"Score", 5}}), ""},
        {"64 chars", rec("Ranking2", {{"Name", name64}, {"Score", 0}}), ""},
        {"64 kana",
         rec("Ranking2", {{"Name",
                           [] {
                               std::string s;
                               // Each kana takes three bytes in UTF-8, so this name is 192 bytes
                               // but 64 characters: a limit counted in bytes would refuse it.
                               for (int i = 0; i < 64; ++i) s += "あ";
                               return s;
                           }()},
                          {"Score", 0}}),
         ""},
        {"65 chars", rec("Ranking2", {{"Name", name64 + "y"}, {"Score", 0}}), "invalid_field"},
        {"empty name", rec("Ranking", {{"Name", ""}, {"Score", 1}}), "invalid_field"},
        {"bad utf-8", rec("Ranking", {{"Name", "\xC0\xAF"}, {"Score", 1}}), "invalid_field"},
        {"surrogate", rec("Ranking", {{"Name", "\xED\xA0\x80"}, {"Score", 1}}), "invalid_field"},
        {"control", rec("Ranking", {{"Name", "a\nb"}, {"Score", 1}}), "invalid_field"},
        {"delete", rec("Ranking", {{"Name", "a\x7F"}, {"Score", 1}}), "invalid_field"},
        {"C1 control", rec("Ranking", {{"Name", "a\xC2\x85"}, {"Score", 1}}), "invalid_field"},
        {"zero-width space", rec("Ranking", {{"Name", "mi\u200Bka"}, {"Score", 1}}), "invalid_field"},
        {"zero-width joiner", rec("Ranking", {{"Name", "mi\u200Dka"}, {"Score", 1}}), "invalid_field"},
        {"right-to-left override", rec("Ranking", {{"Name", "\u202Eakim"}, {"Score", 1}}), "invalid_field"},
        {"bidi isolate", rec("Ranking", {{"Name", "\u2066mika"}, {"Score", 1}}), "invalid_field"},
        {"byte order mark", rec("Ranking", {{"Name", "\uFEFFmika"}, {"Score", 1}}), "invalid_field"},
        {"soft hyphen", rec("Ranking", {{"Name", "mi\u00ADka"}, {"Score", 1}}), "invalid_field"},
        {"combining accent", rec("Ranking", {{"Name", "Zoe\u0308"}, {"Score", 1}}), ""},
        {"emoji", rec("Ranking", {{"Name", "\U0001F3CF bat"}, {"Score", 1}}), ""},
        {"score as text", rec("Ranking", {{"Name", "a"}, {"Score", "5"}}), "invalid_field"},
        {"missing score", rec("Ranking", {{"Name", "a"}}), "invalid_field"},
        {"extra field", rec("Ranking", {{"Name", "a"}, {"Score", 1}, {"admin", 1}}), "invalid_field"},
        {"unknown class", rec("Ranking7", {{"Name", "a"}, {"Score", 1}}), "unknown_class"},
        {"probe", rec("TestClass", {{"message", "Hello from Blast Batter"}}), ""},
        {"long probe", rec("TestClass", {{"message", std::string(257, 'm')}}), "invalid_field"},
        {"empty probe", rec("TestClass", {}), "invalid_field"},
    };
    for (const auto& c : cases) {
        auto err = pb::FieldRules::checkCreate(c.record);
        // No error becomes an empty string, so one comparison covers accepted and refused rows,
        // and an unexpected code shows in the failure.
        EXPECT_EQ(err ? err->code : std::string(), c.code) << c.what;
    }
}

// A store may serve ranking classes beyond the six (a stage of the game's own beyond them, in its
// embedded mode). A name that could change a statement of the store, or is another class's, is
// never one; a class added has the ranking rules at once.
TEST(FieldRulesTest, ARankingClassAddedHasTheRankingRulesAndOnlyPlainNamesAreTaken) {
    // Must run before the additions below, which would lengthen this list.
    EXPECT_EQ(pb::FieldRules::rankingClasses(),
              (std::vector<std::string>{"Ranking", "Ranking2", "Ranking3", "Ranking4", "Ranking5", "Ranking6"}));
    // The explicit length 8 keeps the embedded null and the letters after it; without it the
    // string would end at "Rank".
    const std::vector<std::string> bad{"",        "Rank'ing",  "Ranking 8",          "Ranking;--",
                                       "Ränking", "TestClass", std::string(65, 'R'), std::string("Rank\0ing", 8)};
    for (const std::string& name : bad) EXPECT_FALSE(pb::FieldRules::addRankingClass(name)) << name;
    EXPECT_FALSE(pb::FieldRules::knownClass("Rank'ing"));
    EXPECT_FALSE(pb::FieldRules::rankingClass("TestClass"));
    // Refused names must leave the list as it was.
    EXPECT_EQ(pb::FieldRules::rankingClasses().size(), 6u);

    const pb::Record record{"Ranking_Yard9", "", {{"Name", "a(ID:abc123)"}, {"Score", 5}}};
    // The class is still unknown here, so the later acceptance of this same record can only come
    // from adding the class.
    EXPECT_EQ(pb::FieldRules::checkCreate(record)->code, "unknown_class");
    EXPECT_TRUE(pb::FieldRules::addRankingClass("Ranking_Yard9"));
    EXPECT_TRUE(pb::FieldRules::addRankingClass("Ranking_Yard9")) << "known already";
    EXPECT_TRUE(pb::FieldRules::addRankingClass("Ranking3"));
    // Six plus one: repeating the new name and adding the existing Ranking3 both succeed without
    // making duplicates.
    EXPECT_EQ(pb::FieldRules::rankingClasses().size(), 7u);
    EXPECT_TRUE(pb::FieldRules::rankingClass("Ranking_Yard9"));
    EXPECT_FALSE(pb::FieldRules::checkCreate(record).has_value());
    EXPECT_EQ(pb::FieldRules::checkCreate({"Ranking_Yard9", "", {{"Name", "a"}}})->code, "invalid_field")
        << "its Score is required";
}

TEST(FieldRulesTest, TextIsKeptInNfcAndUserNamesFoldCaseAndForms) {
    EXPECT_EQ(pb::FieldRules::normalized("Zoe\u0308"), "Zo\u00EB");
    EXPECT_EQ(pb::FieldRules::normalized("plain"), "plain");
    EXPECT_FALSE(pb::FieldRules::normalized("\xC0\xAF").has_value());
    // 64 letters written with combining accents are 128 code points, 64 once composed.
    std::string accented;
    for (int i = 0; i < 64; ++i) accented += "e\u0301";
    // The text is passed uncomposed, so the limit has to be measured on the composed form;
    // counting the 128 code points as written would refuse it.
    EXPECT_TRUE(pb::FieldRules::validText(accented, 64));
    pb::Record r{"Ranking", "", {{"Name", accented}, {"Score", 1}}};
    pb::FieldRules::normalize(r);
    // The composed name is 128 bytes, since each accented letter takes two, so a result of 64 also
    // shows that code points are counted.
    EXPECT_EQ(pb::FieldRules::utf8Length(*r.getString("Name")), 64u);

    const std::string key = pb::FieldRules::nameKey("Mika");
    // Full-width letters are left alone by NFC, so the key must fold compatibility forms as well
    // as case.
    for (const char* same : {"mika", "MIKA", "\uFF2D\uFF49\uFF4B\uFF41", "Mi\u212Aa" /* Kelvin sign */})
        EXPECT_EQ(pb::FieldRules::nameKey(same), key) << same;
    // Needs both steps at once: the separate accent composed and the capitals folded.
    EXPECT_EQ(pb::FieldRules::nameKey("Zo\u00EB"), pb::FieldRules::nameKey("ZOE\u0308"));
    EXPECT_NE(pb::FieldRules::nameKey("Mika"), pb::FieldRules::nameKey("Mike"));
    // Malformed text gives an empty key, where normalized gives no value.
    EXPECT_EQ(pb::FieldRules::nameKey("\xC0\xAF"), "");
}

}  // namespace
