/*
 * Takes a server address apart from left to right and returns the first problem it meets as the
 * end of a sentence, or an empty string when there is none. After the scheme, the text is split
 * into authority and path, and the authority into host and optional port. A bracketed host is
 * judged by inet_pton, any other by the host name rules, and the path comes last. Nothing is
 * looked up on the network, and the pieces are views into the caller's text.
 */
#include "platform/backend/ServerUrl.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace platform::backend {

namespace {

// The cast matters: passing a negative char to the cctype functions is undefined, and bytes above
// 127 can be negative.
bool alnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool hex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A DNS name or a dotted IPv4 address: labels of letters, digits and '-', none empty (but for one
// trailing dot), none starting or ending with '-'.
bool hostName(std::string_view h) {
    // The length is taken with the trailing dot still on.
    if (h.empty() || h.size() > 253) return false;
    if (h.back() == '.') h.remove_suffix(1);
    std::size_t start = 0;
    // Runs while start equals the size too, so that an empty last label is seen: "a.." loses one
    // dot, and the label after the other is empty and refused. After a good last label, start is
    // size + 1 and the loop ends.
    while (start <= h.size()) {
        // find gives npos, the largest value, when no dot is left; min turns that into the end of
        // the name.
        const std::size_t dot = std::min(h.find('.', start), h.size());
        const std::string_view label = h.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!alnum(c) && c != '-') return false;
        start = dot + 1;
    }
    return true;
}

// RFC 3986 path characters: unreserved, sub-delims, ':', '@', '/' and %-escapes.
std::string checkPath(std::string_view p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '?' || c == '#') return "has a query or a fragment (the game adds its own paths to the address)";
        if (c == '%') {
            // Both digits must lie inside the path, so "%4" at its end is refused before p[i + 2]
            // is read.
            if (i + 2 >= p.size() || !hex(p[i + 1]) || !hex(p[i + 2])) return "has a broken %-escape in its path";
            i += 2;
            continue;
        }
        if (alnum(c) || std::string_view("-._~!$&'()*+,;=:@/").find(c) != std::string_view::npos) continue;
        // Appended piece by piece: GCC 12 at -O3 takes the concatenated form for an overlapping
        // copy (-Wrestrict), which the release build treats as an error.
        std::string why = "has a character that cannot stand in an address (";
        if (std::isprint(static_cast<unsigned char>(c)) && c != ' ')
            why.append(1, '\'').append(1, c).append(1, '\'');
        else
            why += "a blank or control character";
        why += ')';
        return why;
    }
    return {};
}

}  // namespace

std::string checkServerUrl(std::string_view url) {
    std::string_view rest;
    if (url.rfind("http://", 0) == 0)
        rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0)
        rest = url.substr(8);
    else
        return "is not an http:// or https:// address";
    // Without any of these characters end is npos, and substr then takes the whole rest as the
    // authority. A '?' or '#' stays at the front of path, where checkPath reports it.
    const std::size_t end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    const std::string_view path = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // Looks at the authority alone, as '@' is allowed in a path.
    if (authority.find('@') != std::string_view::npos)
        return "holds a user name or password, which the ranking server does not take";
    std::string_view host, port;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return "has an IPv6 address without its closing ']'";
        // For "[::1]:8080" close is 4, host becomes "::1", after is ":8080" and port "8080".
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') return "has something other than a port after its IPv6 address";
        hasPort = !after.empty();
        if (hasPort) port = after.substr(1);
        in6_addr v6{};
        if (inet_pton(AF_INET6, std::string(host).c_str(), &v6) != 1)
            return "has '" + std::string(host) + "' in brackets, which is not an IPv6 address";
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        hasPort = colon != std::string_view::npos;
        if (hasPort) port = authority.substr(colon + 1);
        // Comes before the empty host test so that a bare "::1", which splits into an empty host
        // and the port ":1", is told about brackets.
        if (host.find(']') != std::string_view::npos || port.find(':') != std::string_view::npos)
            return "has an IPv6 address without the brackets it needs ([::1])";
        if (host.empty()) return "has no host name";
        if (!hostName(host)) return "has '" + std::string(host) + "', which is not a host name";
    }
    if (hasPort) {
        if (port.empty()) return "has no port after its ':'";
        long value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return "has a port that is not a number";
            // Stops growing once past 65535, so a long row of digits cannot overflow:
            // "99999999999" stays at 99999 and is refused below.
            if (value <= 65535) value = value * 10 + (c - '0');
        }
        // Five digits at most: what curl reads as a port, the same number as it is checked here.
        if (value < 1 || value > 65535 || port.size() > 5) return "has a port outside 1 to 65535";
    }
    return checkPath(path);
}

}  // namespace platform::backend
