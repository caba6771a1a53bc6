#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Query.h"
#include "platform/backend/Record.h"
#include "platform/backend/Result.h"

namespace platform::backend {

// What each class may hold. Only these classes exist:
//   the ranking classes, "Ranking", "Ranking2" … "Ranking6" and any the process adds:
//     "Name" (text, 1..64 characters) and "Score" (int32), both required, kept to the best 100
//     by "Score";
//   "TestClass": "message" (text, up to 256 characters).
class FieldRules {
public:
    static constexpr std::size_t kNameMaxChars = 64;
    static constexpr std::size_t kMessageMaxChars = 256;
    static constexpr const char* kRankField = "Score";

    static bool knownClass(const std::string& className);
    static bool rankingClass(const std::string& className);
    // The ranking classes, the six of every server first: "Ranking", "Ranking2" … "Ranking6".
    static std::vector<std::string> rankingClasses();
    // One more ranking class, for a store that serves a stage beyond the six (the game's own store
    // of its embedded mode, when its stage table has one; a server knows only the six). Its name
    // is 1..64 letters, digits and underscores (it is written into the store's statements), and
    // no other class's. False, changing nothing, for any other name; true for a ranking class
    // that is known already. Thread-safe.
    static bool addRankingClass(const std::string& className);
    // The length rule of a ranking name ("Name"), the one place both the game's name panel and
    // the backend count it: code points of its NFC form, as stored. Nothing when `name` is a
    // ranking name the backend takes; otherwise why not.
    enum class NameProblem { Empty, NotText, TooLong };
    static std::optional<NameProblem> rankingNameProblem(const std::string& name);
    // An error describing the first broken rule, or nothing.
    static std::optional<Error> checkCreate(const Record& record);
    static std::optional<Error> checkUpdate(const Record& record);
    static std::optional<Error> checkQuery(const Query& query, int maxLimit);
    // Well-formed UTF-8 without control or format characters (the Unicode categories Cc and Cf:
    // C0 and C1 controls, zero-width and bidirectional marks), 1..maxChars code points in NFC.
    static bool validText(const std::string& text, std::size_t maxChars);
    static std::size_t utf8Length(const std::string& text);  // code points; 0 for bad UTF-8
    // The text in the form the backend keeps (NFC), or nothing for text that is not UTF-8.
    static std::optional<std::string> normalized(const std::string& text);
    // Every text field of the record in NFC (fields that are not UTF-8 are left for the checks).
    static void normalize(Record& record);
    // What makes user names one: two names with the same key differ only by case or by
    // normalisation (canonical or compatibility forms, e.g. full-width letters): NFKC_Casefold.
    // Empty for text that is not UTF-8.
    static std::string nameKey(const std::string& name);
};

}  // namespace platform::backend
