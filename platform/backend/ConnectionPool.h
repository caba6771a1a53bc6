#pragma once
// Database connections kept for reuse by the stores: a request leases one (opening a new one
// when all are busy) and gives it back when done; a connection the store finds broken is
// dropped instead, so the next lease opens a fresh one. With `usable`, an idle connection is
// also looked at as it is leased, and one that broke while it waited (its server restarted) is
// dropped then, before anything is sent on it.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::backend {

template <class Conn>
class ConnectionPool {
public:
    explicit ConnectionPool(std::function<std::unique_ptr<Conn>()> open,
                            std::function<bool(const Conn&)> healthy = nullptr,
                            std::function<bool(Conn&)> usable = nullptr)
        : open_(std::move(open)), healthy_(std::move(healthy)), usable_(std::move(usable)) {}

    void add(std::unique_ptr<Conn> c) {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(c));
    }

    class Lease {
    public:
        explicit Lease(ConnectionPool& pool) : pool_(pool) {
            while (!conn_) {
                {
                    std::lock_guard lock(pool.mutex_);
                    if (pool.idle_.empty()) break;
                    conn_ = std::move(pool.idle_.back());
                    pool.idle_.pop_back();
                }
                if (pool.usable_ && !pool.usable_(*conn_)) conn_.reset();
            }
            if (!conn_) conn_ = pool.open_();
        }
        ~Lease() {
            if (pool_.healthy_ && !pool_.healthy_(*conn_)) return;
            pool_.add(std::move(conn_));
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Conn& operator*() { return *conn_; }
        Conn* operator->() { return conn_.get(); }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Conn> conn_;
    };

private:
    std::function<std::unique_ptr<Conn>()> open_;
    std::function<bool(const Conn&)> healthy_;
    std::function<bool(Conn&)> usable_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Conn>> idle_;
};

}  // namespace platform::backend
