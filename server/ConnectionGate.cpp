/*
 * Counts open connections with an atomic total and a mutex-guarded map of counts per address.
 * admit() takes a slot in both and hands out a Ticket; the ticket's release() returns them through
 * the gate pointer, so the gate must outlive its tickets. Two static helpers size the caps from
 * the process's descriptor limit.
 */
#include "server/ConnectionGate.h"

#include <sys/resource.h>

#include <algorithm>

namespace server {

ConnectionGate::Ticket& ConnectionGate::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        // Gives back the slot this ticket already holds, which would otherwise stay counted for
        // good.
        release();
        gate_ = other.gate_;
        address_ = std::move(other.address_);
        counted_ = other.counted_;
        other.gate_ = nullptr;
    }
    return *this;
}

void ConnectionGate::Ticket::release() {
    if (!gate_) return;
    if (counted_) {
        std::lock_guard lock(gate_->mutex_);
        auto it = gate_->perAddress_.find(address_);
        // Dropping an entry at zero keeps the map no larger than the set of addresses now
        // connected.
        if (it != gate_->perAddress_.end() && --it->second == 0) gate_->perAddress_.erase(it);
    }
    gate_->open_.fetch_sub(1, std::memory_order_relaxed);
    gate_ = nullptr;
}

std::optional<ConnectionGate::Ticket> ConnectionGate::admit(const std::string& address, bool exempt, Refusal& why) {
    why = Refusal::None;
    // Adding before checking gives racing threads different values: with a cap of 100, the one
    // that sees 99 gets in and the one that sees 100 undoes its add.
    const std::size_t before = open_.fetch_add(1, std::memory_order_relaxed);
    if (maxTotal_ > 0 && before >= maxTotal_) {
        open_.fetch_sub(1, std::memory_order_relaxed);
        why = Refusal::Total;
        return std::nullopt;
    }
    const bool counted = !exempt && maxPerAddress_ > 0;
    if (counted) {
        std::lock_guard lock(mutex_);
        std::size_t& n = perAddress_[address];
        if (n >= maxPerAddress_) {
            open_.fetch_sub(1, std::memory_order_relaxed);
            why = Refusal::PerAddress;
            return std::nullopt;
        }
        ++n;
    }
    return Ticket(this, address, counted);
}

ConnectionGate::DescriptorLimit ConnectionGate::raiseDescriptorLimit() {
    DescriptorLimit out;
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return out;
    out.before = out.now = lim.rlim_cur;
    constexpr rlim_t kEnough = 1 << 20;
    const rlim_t want = lim.rlim_max == RLIM_INFINITY ? kEnough : std::min<rlim_t>(lim.rlim_max, kEnough);
    if (lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur < want) {
        rlimit raised = lim;
        raised.rlim_cur = want;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) out.now = want;
    }
    return out;
}

std::size_t ConnectionGate::connectionsFor(std::uint64_t descriptors, std::size_t reserve) {
    // With a reserve of 100, 116 descriptors give 16 and 117 give 17; testing first also keeps the
    // unsigned subtraction from wrapping.
    if (descriptors <= reserve + 16) return 16;
    return static_cast<std::size_t>(descriptors - reserve);
}

}  // namespace server
