/*
 * Builds every request path from one versioned root, escaping the caller's text so that only the
 * literals here add separators.
 */
#include "platform/backend/ApiPaths.h"

namespace platform::backend::api {

namespace {

std::string root() {
    std::string s = "/api/";
    s += kVersion;
    return s;
}

// Explicit ASCII ranges keep the result independent of the locale, unlike std::isalnum.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

}  // namespace

std::string escape(std::string_view text) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, byte 0xC3 would be negative and index before the table; unsigned,
        // it splits into 12 and 3, giving "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += hexDigits[c >> 4];
            out += hexDigits[c & 15];
        }
    }
    return out;
}

std::string health() {
    return root() + "/health";
}
std::string installations() {
    return root() + "/installations";
}
std::string users() {
    return root() + "/users";
}
std::string currentUser() {
    return root() + "/users/me";
}
std::string login() {
    return root() + "/login";
}
std::string logout() {
    return root() + "/logout";
}

std::string classRecords(std::string_view className) {
    return root() + "/classes/" + escape(className);
}

std::string record(std::string_view className, std::string_view objectId) {
    // classRecords has already escaped the class; escaping its result again would turn "%" into
    // "%25".
    return classRecords(className) + "/" + escape(objectId);
}

std::string rankOf(std::string_view className, std::string_view name) {
    // Escaping keeps the name one query value: "a&b" travels as "a%26b".
    return root() + "/ranks/" + escape(className) + "?name=" + escape(name);
}

}  // namespace platform::backend::api
