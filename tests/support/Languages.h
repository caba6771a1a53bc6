#pragma once
// Whether a text the player reads has Japanese in it, and English: the test of a text "in both
// languages" is that the pair a player sees together has both.
#include <cctype>
#include <string>

namespace bbtest {

// Kana or kanji: UTF-8 lead bytes E3 (kana, Japanese punctuation) to E9 (the CJK ideographs).
inline bool japanese(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0xE3 && c <= 0xE9) return true;
    return false;
}

// A word of two or more Latin letters.
inline bool english(const std::string& s) {
    int run = 0;
    for (unsigned char c : s) {
        run = std::isalpha(c) ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

inline bool bothLanguages(const std::string& s) {
    return japanese(s) && english(s);
}

}  // namespace bbtest
