#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace server {

// Caps the open connections in total and per client address, so that one client cannot take
// every descriptor (and with them the health checks) by opening connections and holding them.
// Addresses are counted by their limit key (TrustedProxies::limitKey: an IPv6 client by its /64).
// Shared by the worker threads: each accepted connection asks for a ticket and gives it back
// when it closes.
//
// The total is shared fairly: when it is reached, a newcomer from an address that holds fewer
// connections than the address holding the most (by two or more) takes the place of that
// address's oldest connection that is waiting for a request, which is closed. So while a few
// addresses hold the cap, a new address always gets in, and an address never grows past others
// by pushing them out; only when every address holds about as many as the next is one refused.
class ConnectionGate {
public:
    enum class Refusal { None, Total, PerAddress };

    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept { *this = std::move(other); }
        Ticket& operator=(Ticket&& other) noexcept;
        ~Ticket() { release(); }
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

        // How to close the connection to make room for another address's: called at most once,
        // under the gate's lock and from any thread, so it must not block; it may come when the
        // connection has started to serve a request meanwhile. Until it is given, the connection
        // keeps its place.
        void closeToMakeRoom(std::function<void()> close);
        // Whether the connection serves a request now (it then keeps its place), or waits for one
        // (idle, or reading one that has not all come). Takes no lock: set on every request.
        void serving(bool now);

    private:
        friend class ConnectionGate;
        struct Slot;
        Ticket(ConnectionGate* gate, std::uint64_t id, std::shared_ptr<Slot> slot)
            : gate_(gate), id_(id), slot_(std::move(slot)) {}
        void release();
        ConnectionGate* gate_ = nullptr;
        std::uint64_t id_ = 0;
        std::shared_ptr<Slot> slot_;
    };

    // 0: no cap.
    ConnectionGate(std::size_t maxTotal, std::size_t maxPerAddress)
        : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}

    // A ticket for a new connection from `key` (an address's limit key), or nothing and why not.
    // `exempt` connections (those of a trusted proxy, which carries many clients) count only in
    // the total, and neither take nor give up places.
    std::optional<Ticket> admit(const std::string& key, bool exempt, Refusal& why);
    std::size_t open() const { return open_.load(std::memory_order_relaxed); }
    std::size_t maxTotal() const { return maxTotal_; }
    std::size_t maxPerAddress() const { return maxPerAddress_; }
    // Connections closed to make room for another address's, since the start.
    std::uint64_t displaced() const { return displaced_.load(std::memory_order_relaxed); }

    struct DescriptorLimit {
        std::uint64_t before = 0;
        std::uint64_t now = 0;
    };
    // Raises this process's soft limit of open descriptors to its hard limit (what the system
    // allows without privileges), at most to a million.
    static DescriptorLimit raiseDescriptorLimit();
    // The connections a process with `descriptors` may hold, leaving `reserve` for everything else
    // (database files and connections, the listening sockets, the log).
    static std::size_t connectionsFor(std::uint64_t descriptors, std::size_t reserve);

private:
    using Slot = Ticket::Slot;
    struct Holder {
        std::size_t count = 0;
        // Its connections, oldest first (by ticket id).
        std::map<std::uint64_t, std::shared_ptr<Slot>> members;
    };
    struct Held {
        std::string key;
        bool counted = false;  // counted against its address
        bool gone = false;     // closed to make room: already given back
    };
    // Under mutex_: closes the oldest waiting connection of the address holding the most, when it
    // holds at least two more than `newcomer` does.
    bool makeRoomFor(std::size_t newcomer);
    // Under mutex_: sets an address's count, keeping byCount_ in step (0 forgets the address).
    void recount(const std::string& key, std::size_t count);
    void release(std::uint64_t id);

    std::size_t maxTotal_;
    std::size_t maxPerAddress_;
    std::atomic<std::size_t> open_{0};
    std::atomic<std::uint64_t> displaced_{0};
    std::mutex mutex_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::string, Holder> perAddress_;
    // The addresses by the connections they hold, to find the one holding the most at once.
    std::set<std::pair<std::size_t, std::string>> byCount_;
    std::unordered_map<std::uint64_t, Held> held_;
};

}  // namespace server
