// Base64 as the API and the stored settings carry a play's bytes: round trips, the canonical
// form only, and a bound on what it decodes to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/Base64.h"

namespace platform::backend {
namespace {

TEST(Base64, IsCanonicalAndBounded) {
    for (const std::string& s : std::vector<std::string>{"", "a", "ab", "abc", "abcd", std::string("\0\xff\x10", 3)}) {
        const std::string b = Base64::encode(s);
        EXPECT_EQ(b.size() % 4, 0u);
        EXPECT_EQ(Base64::decode(b, 100), s);
    }
    EXPECT_EQ(Base64::encode("abc"), "YWJj");
    EXPECT_EQ(Base64::encode("ab"), "YWI=");
    for (const char* bad : {"YWJ", "YW=j", "YWJ!", "YWI9====", "YWJ=", "Y===", "YR=="})
        EXPECT_FALSE(Base64::decode(bad, 100)) << bad;
    EXPECT_FALSE(Base64::decode(Base64::encode(std::string(101, 'x')), 100));
    EXPECT_TRUE(Base64::decode(Base64::encode(std::string(100, 'x')), 100));
}

}  // namespace
}  // namespace platform::backend
