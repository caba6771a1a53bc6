#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/address.hpp>

namespace server {

// The load balancers whose X-Forwarded-For this server believes: single addresses and ranges
// ("10.0.0.7", "10.1.0.0/16", "fd00::/8"). A request that does not come from one of them is
// taken at its own address whatever it says, since any client can send the header.
class TrustedProxies {
public:
    // A comma-separated list; nothing, with `error` naming the bad entry, when one is not an
    // address or range.
    static std::optional<TrustedProxies> parse(std::string_view list, std::string& error);

    bool empty() const { return ranges_.empty(); }
    bool contains(const boost::asio::ip::address& address) const;
    // The client behind `peer`: `peer` itself unless it is a trusted proxy; otherwise, reading the
    // X-Forwarded-For values (all of the request's header lines, in order) from the right, the
    // first address that is not a trusted proxy. An entry that is not an address ends the walk at
    // the proxy that passed it on.
    std::string clientOf(const boost::asio::ip::address& peer, const std::vector<std::string_view>& forwardedFor) const;

    // An address as the server names clients: IPv4 clients reached over IPv6 (::ffff:a.b.c.d) as IPv4.
    static boost::asio::ip::address canonical(const boost::asio::ip::address& address);
    // What the per-address limits (connections, request rates, failed authentications, new
    // installations) count by: an IPv4 address itself, an IPv6 address by its /64
    // ("2001:db8:1:2::/64"), since one network is given the whole /64 to pick addresses from.
    // Text that is not an address is its own key.
    static std::string limitKey(const boost::asio::ip::address& address);
    static std::string limitKey(std::string_view address);

private:
    struct Range {
        bool v4;
        std::array<unsigned char, 16> bytes;
        int prefix;
    };
    std::vector<Range> ranges_;
};

}  // namespace server
