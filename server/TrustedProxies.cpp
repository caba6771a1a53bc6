#include "server/TrustedProxies.h"

#include <algorithm>
#include <charconv>

namespace server {

namespace ip = boost::asio::ip;

namespace {

// Returns a view into the caller's text, so that text has to outlive the result.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<ip::address> addressOf(std::string_view text) {
    text = trim(text);
    // Accepts the bracketed form of an IPv6 address. The size test leaves "[]" as it is, and
    // make_address then refuses it.
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    boost::system::error_code ec;
    auto a = ip::make_address(std::string(text), ec);
    if (ec) return std::nullopt;
    return TrustedProxies::canonical(a);
}

}  // namespace

ip::address TrustedProxies::canonical(const ip::address& a) {
    // contains compares the address family before the bytes, so without this an IPv4 proxy
    // connecting through an IPv6 socket would match none of the IPv4 ranges.
    if (a.is_v6() && a.to_v6().is_v4_mapped()) return ip::make_address_v4(ip::v4_mapped, a.to_v6());
    return a;
}

std::string TrustedProxies::limitKey(const ip::address& address) {
    const ip::address a = canonical(address);
    if (a.is_v4()) return a.to_string();
    auto bytes = a.to_v6().to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return ip::make_address_v6(bytes).to_string() + "/64";
}

std::string TrustedProxies::limitKey(std::string_view address) {
    boost::system::error_code ec;
    const ip::address a = ip::make_address(std::string(address), ec);
    return ec ? std::string(address) : limitKey(a);
}

std::optional<TrustedProxies> TrustedProxies::parse(std::string_view list, std::string& error) {
    TrustedProxies out;
    std::size_t start = 0;
    // The last entry sets start to size + 1, which ends the loop. A trailing comma leaves start
    // equal to size, giving one more, empty entry that is skipped like those between double
    // commas.
    while (start <= list.size()) {
        auto comma = list.find(',', start);
        std::string_view entry = trim(list.substr(start, comma == std::string_view::npos ? list.npos : comma - start));
        start = comma == std::string_view::npos ? list.size() + 1 : comma + 1;
        if (entry.empty()) continue;
        std::string_view addressText = entry;
        // -1 marks an entry without a slash; it becomes the full width below, so a single address
        // is a range of one.
        int prefix = -1;
        if (auto slash = entry.find('/'); slash != std::string_view::npos) {
            addressText = entry.substr(0, slash);
            auto bits = entry.substr(slash + 1);
            auto [p, ec] = std::from_chars(bits.data(), bits.data() + bits.size(), prefix);
            if (ec != std::errc() || p != bits.data() + bits.size() || bits.empty()) {
                error = "not an address or address/prefix: \"" + std::string(entry) + "\"";
                return std::nullopt;
            }
        }
        auto a = addressOf(addressText);
        if (!a) {
            error = "not an address or address/prefix: \"" + std::string(entry) + "\"";
            return std::nullopt;
        }
        Range r{a->is_v4(), {}, 0};
        const int width = r.v4 ? 32 : 128;
        if (prefix < 0) prefix = width;
        if (prefix > width) {
            error = "the prefix of \"" + std::string(entry) + "\" is longer than the address";
            return std::nullopt;
        }
        r.prefix = prefix;
        if (r.v4) {
            auto b = a->to_v4().to_bytes();
            std::copy(b.begin(), b.end(), r.bytes.begin());
        } else {
            auto b = a->to_v6().to_bytes();
            std::copy(b.begin(), b.end(), r.bytes.begin());
        }
        // The bytes are kept as written, host bits included, because contains masks both sides.
        out.ranges_.push_back(r);
    }
    // Reached by an empty list and by one of only commas and blanks.
    if (out.ranges_.empty()) {
        error = "no proxy address given";
        return std::nullopt;
    }
    return out;
}

bool TrustedProxies::contains(const ip::address& address) const {
    const ip::address a = canonical(address);
    std::array<unsigned char, 16> bytes{};
    if (a.is_v4()) {
        auto b = a.to_v4().to_bytes();
        std::copy(b.begin(), b.end(), bytes.begin());
    } else {
        auto b = a.to_v6().to_bytes();
        std::copy(b.begin(), b.end(), bytes.begin());
    }
    for (const auto& r : ranges_) {
        if (r.v4 != a.is_v4()) continue;
        int bits = r.prefix;
        bool match = true;
        // Compares whole bytes, then the remaining high bits. A prefix of 20 uses the masks 0xFF,
        // 0xFF and 0xF0, so with a third byte of 16 in the range, 16 to 31 match and 32 does not.
        // A prefix of 0 skips the loop and matches the whole family.
        for (std::size_t i = 0; bits > 0 && match; ++i, bits -= 8) {
            const unsigned mask = bits >= 8 ? 0xFFu : (0xFFu << (8 - bits)) & 0xFFu;
            match = (bytes[i] & mask) == (r.bytes[i] & mask);
        }
        if (match) return true;
    }
    return false;
}

std::string TrustedProxies::clientOf(const ip::address& peer, const std::vector<std::string_view>& forwardedFor) const {
    ip::address current = canonical(peer);
    if (!contains(current)) return current.to_string();
    // Every hop appends the address it saw: the nearest hops are on the right.
    std::vector<std::string_view> hops;
    // Joins all header lines into one sequence, oldest hop first, so the walk below can cross from
    // one line to the one before it.
    for (auto value : forwardedFor) {
        std::size_t start = 0;
        while (start <= value.size()) {
            auto comma = value.find(',', start);
            hops.push_back(value.substr(start, comma == std::string_view::npos ? value.npos : comma - start));
            start = comma == std::string_view::npos ? value.size() + 1 : comma + 1;
        }
    }
    // Each step goes one hop further out, and only while the hop just reached is a known proxy.
    // What stands left of the first unknown address is not read, since the client may have written
    // it. If every hop is a known proxy, the leftmost one is the answer.
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        if (trim(*it).empty()) continue;
        auto a = addressOf(*it);
        // Leaves current at the last proxy accepted, or at the peer if this was the first entry
        // read.
        if (!a) break;
        current = *a;
        if (!contains(current)) break;
    }
    return current.to_string();
}

}  // namespace server
