/*
 * Decides which record classes exist and what records and queries may contain. A class name leads
 * through rulesOf to a small constant table of fields, and the checks compare the record or query
 * with that table, returning the first broken rule or nothing. The names of the ranking classes
 * sit in one process-wide list behind a mutex, so a class that is added counts from the next check
 * on. utf8Length is the byte-level test of well-formed text that the Unicode rules build on.
 */
#include "platform/backend/FieldRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>

namespace platform::backend {

namespace {

enum class Kind { Text, Integer };

struct FieldRule {
    const char* name;
    Kind kind;
    // In code points of the NFC form; not read for integer fields, hence the 0 given for "Score".
    std::size_t maxChars;
};

// "Name" must stay the first entry: checkFields recognises it by its address, &kRankingFields[0].
const std::array<FieldRule, 2> kRankingFields{
    {{"Name", Kind::Text, FieldRules::kNameMaxChars}, {"Score", Kind::Integer, 0}}};
const std::array<FieldRule, 1> kTestFields{{{"message", Kind::Text, FieldRules::kMessageMaxChars}}};

// A view into one of the constant tables above, so it can be copied freely and never dangles.
struct Rules {
    const FieldRule* begin;
    const FieldRule* end;
    bool allRequired;
};

std::optional<Rules> rulesOf(const std::string& className) {
    if (FieldRules::rankingClass(className))
        return Rules{kRankingFields.data(), kRankingFields.data() + kRankingFields.size(), true};
    if (className == "TestClass") return Rules{kTestFields.data(), kTestFields.data() + kTestFields.size(), false};
    return std::nullopt;
}

Error invalid(std::string message) {
    return Error{"invalid_field", std::move(message)};
}

Error unknownClass(const std::string& className) {
    return Error{"unknown_class", "There is no record class named \"" + className + "\"."};
}

const FieldRule* ruleFor(const Rules& rules, const std::string& field) {
    for (const FieldRule* r = rules.begin; r != rules.end; ++r)
        if (field == r->name) return r;
    return nullptr;
}

// The loop judges the fields that are present; only a create is then checked for missing ones. A
// "Ranking" record holding just a valid "Name" passes as an update, but as a create it ends with
// "Score" being required.
std::optional<Error> checkFields(const Record& record, bool creating) {
    auto rules = rulesOf(record.className);
    if (!rules) return unknownClass(record.className);
    for (const auto& [field, value] : record.fields) {
        const FieldRule* rule = ruleFor(*rules, field);
        if (!rule) return invalid("The field \"" + field + "\" is not allowed in " + record.className + ".");
        if (rule->kind == Kind::Integer) {
            if (!std::holds_alternative<std::int32_t>(value))
                return invalid("The field \"" + field + "\" must be a 32-bit integer.");
        } else {
            const auto* text = std::get_if<std::string>(&value);
            if (!text) return invalid("The field \"" + field + "\" must be text.");
            const bool fits = rule == &kRankingFields[0] ? !FieldRules::rankingNameProblem(*text).has_value()
                                                         : FieldRules::validText(*text, rule->maxChars);
            if (!fits)
                return invalid("The field \"" + field + "\" must be 1 to " + std::to_string(rule->maxChars) +
                               " characters of valid UTF-8 text without control characters.");
        }
    }
    if (creating && rules->allRequired) {
        for (const FieldRule* r = rules->begin; r != rules->end; ++r)
            if (!record.fields.count(r->name))
                return invalid(std::string("The field \"") + r->name + "\" is required.");
    }
    // Only classes without required fields get this far empty; a ranking record would have failed
    // on its missing "Name" above.
    if (creating && record.fields.empty()) return invalid("A record needs at least one field.");
    return std::nullopt;
}

}  // namespace

namespace {

// The ranking classes: the six every server has, then those the process added. Guarded, as
// the store's worker threads read it.
struct RankingClasses {
    std::mutex mutex;
    std::vector<std::string> names{"Ranking", "Ranking2", "Ranking3", "Ranking4", "Ranking5", "Ranking6"};
};

RankingClasses& rankingClassTable() {
    // Built on the first call, which C++ makes thread-safe, so it is ready even for code that runs
    // during static initialisation.
    static RankingClasses table;
    return table;
}

bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // The cast matters, as isalnum is undefined for negative char values. The 0x80 bound keeps
        // the result independent of the locale: "é" in UTF-8 is the bytes C3 A9, and both are
        // refused.
        if (!(std::isalnum(c) && c < 0x80) && c != '_') return false;
    }
    return true;
}

}  // namespace

bool FieldRules::rankingClass(const std::string& c) {
    auto& t = rankingClassTable();
    // The mutex is not recursive, so code already holding it must search the list itself, as
    // addRankingClass does, instead of calling this.
    const std::lock_guard lock(t.mutex);
    return std::find(t.names.begin(), t.names.end(), c) != t.names.end();
}

std::vector<std::string> FieldRules::rankingClasses() {
    auto& t = rankingClassTable();
    const std::lock_guard lock(t.mutex);
    // Copied while the lock is held, so the caller can walk the result while another thread adds a
    // class.
    return t.names;
}

bool FieldRules::addRankingClass(const std::string& c) {
    // rulesOf asks for ranking classes first, so listing "TestClass" there would replace its
    // "message" rule with "Name" and "Score".
    if (!plainName(c) || c == "TestClass") return false;
    auto& t = rankingClassTable();
    const std::lock_guard lock(t.mutex);
    // Search and append share one lock, so two threads adding the same name leave a single entry.
    if (std::find(t.names.begin(), t.names.end(), c) == t.names.end()) t.names.push_back(c);
    return true;
}

bool FieldRules::knownClass(const std::string& c) {
    return rulesOf(c).has_value();
}

std::optional<Error> FieldRules::checkCreate(const Record& record) {
    return checkFields(record, true);
}

std::optional<Error> FieldRules::checkUpdate(const Record& record) {
    // Tested before the class is looked up, so an empty update of an unknown class is reported as
    // invalid_field.
    if (record.fields.empty()) return invalid("An update needs at least one field.");
    return checkFields(record, false);
}

// An empty orderField, an absent filter and an absent limit each pass. With a maxLimit of 100,
// limits 1 and 100 are accepted, 0 and 101 refused.
std::optional<Error> FieldRules::checkQuery(const Query& q, int maxLimit) {
    auto rules = rulesOf(q.className);
    if (!rules) return unknownClass(q.className);
    if (!q.orderField.empty() && !ruleFor(*rules, q.orderField))
        return Error{"invalid_query", "Cannot order " + q.className + " by unknown field \"" + q.orderField + "\"."};
    if (q.greaterThan) {
        const FieldRule* r = ruleFor(*rules, q.greaterThan->field);
        if (!r || r->kind != Kind::Integer)
            return Error{"invalid_query", "The greater-than filter needs an integer field of " + q.className + "."};
    }
    if (q.limit && (*q.limit < 1 || *q.limit > maxLimit))
        return Error{"invalid_query", "The limit must be between 1 and " + std::to_string(maxLimit) + "."};
    return std::nullopt;
}

// Empty text also gives 0, so callers must test for it before reading 0 as malformed. For the
// bytes C3 A9, the lead byte leaves 0x03, the next adds 0x29, and (0x03 << 6) | 0x29 is U+00E9:
// one code point.
std::size_t FieldRules::utf8Length(const std::string& s) {
    std::size_t count = 0;
    std::size_t i = 0;
    const auto n = s.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        std::uint32_t cp;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            // A continuation byte (80 to BF) or F8 and above cannot start a character.
            return 0;
        }
        // A sequence cut off by the end of the text; without this test the loop below would read
        // past it.
        if (i + len > n) return 0;
        for (std::size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return 0;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return 0;
        i += len;
        ++count;
    }
    return count;
}

}  // namespace platform::backend
