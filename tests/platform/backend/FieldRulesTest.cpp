// The field rules of every record class, as the server and the embedded mode both apply them.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend/FieldRules.h"

namespace pb = platform::backend;

namespace {

TEST(FieldRulesTest, RecordsAreCheckedPerClass) {
    struct Case {
        const char* what;
        pb::Record record;
        const char* code;  // "" for accepted
    };
    auto rec = [](std::string cls, std::map<std::string, pb::FieldValue> f) { return pb::Record{cls, "", f}; };
    const std::string name64(64, 'x');
    const std::vector<Case> cases{
        {"plain", rec("Ranking", {{"Name", "a(ID:abc123)"}, {"Score", 5}}), ""},
        {"64 chars", rec("Ranking2", {{"Name", name64}, {"Score", 0}}), ""},
        {"64 kana",
         rec("Ranking2", {{"Name",
                           [] {
                               std::string s;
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
        EXPECT_EQ(err ? err->code : std::string(), c.code) << c.what;
    }
}

}  // namespace
