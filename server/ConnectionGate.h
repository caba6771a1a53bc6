#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace server {

// Caps the open connections in total and per client address, so that one client cannot take
// every descriptor (and with them the health checks) by opening connections and holding them.
// Shared by the worker threads: each accepted connection asks for a ticket and gives it back
// when it closes.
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

    private:
        friend class ConnectionGate;
        Ticket(ConnectionGate* gate, std::string address, bool counted)
            : gate_(gate), address_(std::move(address)), counted_(counted) {}
        void release();
        ConnectionGate* gate_ = nullptr;
        std::string address_;
        bool counted_ = false;  // counted against its address
    };

    // 0: no cap.
    ConnectionGate(std::size_t maxTotal, std::size_t maxPerAddress)
        : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}

    // A ticket for a new connection from `address`, or nothing and why not. `exempt` connections
    // (those of a trusted proxy, which carries many clients) count only in the total.
    std::optional<Ticket> admit(const std::string& address, bool exempt, Refusal& why);
    std::size_t open() const { return open_.load(std::memory_order_relaxed); }
    std::size_t maxTotal() const { return maxTotal_; }
    std::size_t maxPerAddress() const { return maxPerAddress_; }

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
    std::size_t maxTotal_;
    std::size_t maxPerAddress_;
    std::atomic<std::size_t> open_{0};
    std::mutex mutex_;
    std::unordered_map<std::string, std::size_t> perAddress_;
};

}  // namespace server
