/*
 * Counts open connections, caps them per address and in total, and at the total cap can take a
 * place from an address that holds many. admit hands out a Ticket whose release gives the place
 * back; meanwhile its owner says through it how to close the connection and whether a request is
 * being answered. held_ knows the tickets by id, perAddress_ the count and members of an address,
 * and byCount_ the same counts in order; they must change together under mutex_.
 */
#include "server/ConnectionGate.h"

#include <sys/resource.h>

#include <algorithm>

namespace server {

// Shared by the ticket and its address's member list, so makeRoomFor can read the connection's
// state wherever the Ticket has been moved.
struct ConnectionGate::Ticket::Slot {
    std::atomic<bool> serving{false};
    std::function<void()> close;  // under the gate's lock
};

ConnectionGate::Ticket& ConnectionGate::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        // The place held so far is given back first, or it would stay counted. The source then
        // loses its gate, so its own release does nothing.
        release();
        gate_ = other.gate_;
        id_ = other.id_;
        slot_ = std::move(other.slot_);
        other.gate_ = nullptr;
    }
    return *this;
}

void ConnectionGate::Ticket::release() {
    if (!gate_) return;
    gate_->release(id_);
    gate_ = nullptr;
    slot_.reset();
}

void ConnectionGate::Ticket::closeToMakeRoom(std::function<void()> close) {
    if (!gate_) return;
    std::lock_guard lock(gate_->mutex_);
    slot_->close = std::move(close);
}

void ConnectionGate::Ticket::serving(bool now) {
    if (slot_) slot_->serving.store(now, std::memory_order_relaxed);
}

// Called with mutex_ held. byCount_ is ordered by the count, so a change from 3 to 2 erases {3,
// key} and inserts {2, key}. An address that reaches 0 leaves both containers. key must not refer
// to a string inside either, as it is still used after the erase.
void ConnectionGate::recount(const std::string& key, std::size_t count) {
    auto it = perAddress_.find(key);
    const std::size_t before = it == perAddress_.end() ? 0 : it->second.count;
    if (before > 0) byCount_.erase({before, key});
    if (count == 0) {
        if (it != perAddress_.end()) perAddress_.erase(it);
        return;
    }
    if (it == perAddress_.end()) it = perAddress_.emplace(key, Holder{}).first;
    it->second.count = count;
    byCount_.insert({count, key});
}

void ConnectionGate::release(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    auto it = held_.find(id);
    if (it == held_.end()) return;
    // A displaced connection was already uncounted in makeRoomFor; counting it down again would
    // lower open_ twice for one connection.
    if (!it->second.gone) {
        if (it->second.counted) {
            auto holder = perAddress_.find(it->second.key);
            if (holder != perAddress_.end()) {
                holder->second.members.erase(id);
                recount(it->second.key, holder->second.count - 1);
            }
        }
        open_.fetch_sub(1, std::memory_order_relaxed);
    }
    held_.erase(it);
}

// The gap of two keeps the trade fair: with the newcomer at 1 and the other at 3, both end at 2.
// With a gap of one they would only swap counts and could displace each other in turn. Addresses
// with no idle connection that can be closed are passed over for the next heaviest.
bool ConnectionGate::makeRoomFor(std::size_t newcomer) {
    for (auto it = byCount_.rbegin(); it != byCount_.rend() && it->first >= newcomer + 2; ++it) {
        // A copy, because recount erases the byCount_ entry that holds the original.
        const std::string key = it->second;
        Holder& heaviest = perAddress_.at(key);
        // Its oldest connection waiting for a request; one being answered keeps its place.
        auto victim = std::find_if(heaviest.members.begin(), heaviest.members.end(), [](const auto& m) {
            return m.second->close && !m.second->serving.load(std::memory_order_relaxed);
        });
        if (victim == heaviest.members.end()) continue;
        const std::uint64_t id = victim->first;
        const std::function<void()> close = std::move(victim->second->close);
        heaviest.members.erase(victim);
        // Given back now, so the count stays within the cap while the connection closes.
        held_[id].gone = true;
        recount(key, heaviest.count - 1);  // never 0: it held at least two
        open_.fetch_sub(1, std::memory_order_relaxed);
        displaced_.fetch_add(1, std::memory_order_relaxed);
        // Runs with mutex_ held since admit, so the callback must not wait for work that needs the
        // gate.
        close();
        return true;
    }
    return false;
}

std::optional<ConnectionGate::Ticket> ConnectionGate::admit(const std::string& key, bool exempt, Refusal& why) {
    why = Refusal::None;
    const bool counted = !exempt && (maxPerAddress_ > 0 || maxTotal_ > 0);
    std::lock_guard lock(mutex_);
    std::size_t holds = 0;
    if (counted) {
        auto it = perAddress_.find(key);
        holds = it == perAddress_.end() ? 0 : it->second.count;
        if (maxPerAddress_ > 0 && holds >= maxPerAddress_) {
            why = Refusal::PerAddress;
            return std::nullopt;
        }
    }
    // An exempt connection counts towards the total but cannot displace another. holds stays right
    // after makeRoomFor, which never takes from the newcomer's own address.
    if (maxTotal_ > 0 && open_.load(std::memory_order_relaxed) >= maxTotal_ && !(counted && makeRoomFor(holds))) {
        why = Refusal::Total;
        return std::nullopt;
    }
    open_.fetch_add(1, std::memory_order_relaxed);
    const std::uint64_t id = nextId_++;
    held_[id] = Held{counted ? key : std::string(), counted, false};
    auto slot = std::make_shared<Slot>();
    if (counted) {
        recount(key, holds + 1);
        perAddress_.at(key).members.emplace(id, slot);
    }
    return Ticket(this, id, std::move(slot));
}

ConnectionGate::DescriptorLimit ConnectionGate::raiseDescriptorLimit() {
    DescriptorLimit out;
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return out;
    out.before = out.now = lim.rlim_cur;
    constexpr rlim_t kEnough = 1 << 20;
    // A process may raise its soft limit as far as the hard one: soft 1024 with hard 4096 becomes
    // 4096. A soft limit already above the target is left alone.
    const rlim_t want = lim.rlim_max == RLIM_INFINITY ? kEnough : std::min<rlim_t>(lim.rlim_max, kEnough);
    if (lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur < want) {
        rlimit raised = lim;
        raised.rlim_cur = want;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) out.now = want;
    }
    return out;
}

std::size_t ConnectionGate::connectionsFor(std::uint64_t descriptors, std::size_t reserve) {
    // Tested before subtracting, since the unsigned difference would wrap below zero. With a
    // reserve of 64, 1024 descriptors give 960 connections and 70 give 16.
    if (descriptors <= reserve + 16) return 16;
    return static_cast<std::size_t>(descriptors - reserve);
}

}  // namespace server
