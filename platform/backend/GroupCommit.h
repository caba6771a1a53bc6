#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform::backend {

// Group commit: callers that arrive while a batch is being written queue up, and the first of
// them to find the writer free writes everything queued in one transaction. So a commit (and
// its sync) is paid per batch rather than per record. `Item` has a `bool done`.
template <typename Item>
class GroupCommit {
public:
    // Blocks until `item` has been written by this thread or another; `writeBatch` gets the
    // items to write, this one among them, and reports per item through the items themselves.
    template <typename WriteBatch>
    void submit(Item& item, WriteBatch&& writeBatch) {
        std::unique_lock lock(mutex_);
        queue_.push_back(&item);
        while (!item.done) {
            if (leading_) {
                cv_.wait(lock);
                continue;
            }
            leading_ = true;
            // The leader goes on with what queued up meanwhile, for a few rounds: it is running
            // already, where a woken waiter would first have to be scheduled (on a busy machine that
            // gap, with the writer idle, costs more than the batch itself).
            for (int round = 0; round < kRounds && !queue_.empty(); ++round) {
                std::vector<Item*> batch;
                batch.swap(queue_);
                lock.unlock();
                writeBatch(batch);
                lock.lock();
                for (Item* i : batch) i->done = true;
                cv_.notify_all();
            }
            leading_ = false;
            cv_.notify_all();
        }
    }

private:
    static constexpr int kRounds = 4;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Item*> queue_;
    bool leading_ = false;
};

}  // namespace platform::backend
