/*
 * Keeps the live behaviours sorted in a row of blocks, so a change is placed by binary search and
 * shifts the items of one block. A listed behaviour stores its block and slot, so it can leave
 * without a search; renumber() brings these up to date after a shift. While updating_ is set
 * nothing shifts: erase() leaves a null and other changes wait in lists of handles, which settle()
 * applies after the loop.
 */
#include "platform/engine/UpdateList.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace platform {

bool UpdateList::before(const Behaviour* a, const Behaviour* b) {
    const SceneObject* oa = &a->sceneObject();
    const SceneObject* ob = &b->sceneObject();
    if (oa != ob) return Engine::hierarchyBefore(oa, ob);
    // One object: in the order of its behaviours.
    for (const Behaviour* x : oa->behaviours()) {
        // Equal arguments give false, which keeps the order strict.
        if (x == a) return x != b;
        if (x == b) return false;
    }
    return false;
}

void UpdateList::renumber(UpdateBlock& block, std::size_t from) {
    // Nulls are skipped because settle() can erase from a block whose holes are not closed yet.
    for (std::size_t i = from; i < block.items.size(); ++i)
        if (Behaviour* b = block.items[i]) {
            b->block_ = &block;
            b->slot_ = static_cast<std::uint32_t>(i);
        }
}

void UpdateList::insert(Behaviour* b) {
    // The search below runs to end() - 1, so there has to be a block, even an empty one.
    if (blocks_.empty()) blocks_.push_back(std::make_unique<UpdateBlock>());
    // The first block whose last behaviour comes after b, or the last block.
    auto bit = std::partition_point(blocks_.begin(), blocks_.end() - 1, [&](const std::unique_ptr<UpdateBlock>& blk) {
        // back() must not be null here, which is why settle() closes the holes before it inserts
        // anything.
        return !blk->items.empty() && before(blk->items.back(), b);
    });
    UpdateBlock& block = **bit;
    auto at =
        std::partition_point(block.items.begin(), block.items.end(), [&](const Behaviour* x) { return before(x, b); });
    const auto pos = static_cast<std::size_t>(at - block.items.begin());
    block.items.insert(at, b);
    renumber(block, pos);
    // With kBlock at 64, the 129th item splits the block into 64 and 65.
    if (block.items.size() > 2 * kBlock) {
        // Split in two, so a later insertion shifts at most one block's worth.
        auto second = std::make_unique<UpdateBlock>();
        second->items.assign(block.items.begin() + static_cast<long>(kBlock), block.items.end());
        block.items.resize(kBlock);
        // The items that moved still name the old block and their old slots until this runs.
        renumber(*second, 0);
        blocks_.insert(bit + 1, std::move(second));
    }
}

void UpdateList::erase(Behaviour* b) {
    UpdateBlock* block = b->block_;
    // A null block_ is what marks a behaviour as not listed; the other methods test it.
    b->block_ = nullptr;
    b->misplaced_ = false;
    if (updating_) {
        // The updates are walking this block: a hole, closed when they are over.
        block->items[b->slot_] = nullptr;
        // Listed once however many holes it has, so settle() closes each block once.
        if (std::find(holey_.begin(), holey_.end(), block) == holey_.end()) holey_.push_back(block);
        return;
    }
    block->items.erase(block->items.begin() + b->slot_);
    renumber(*block, b->slot_);
    // An emptied block goes, since insert() finds its way by the last item of each block.
    if (block->items.empty())
        std::erase_if(blocks_, [&](const std::unique_ptr<UpdateBlock>& blk) { return blk.get() == block; });
}

void UpdateList::add(Behaviour* b) {
    if (b->block_ && !b->misplaced_) return;  // kept its slot while it was not live
    if (updating_) {
        addLater_.emplace_back(b);
        return;
    }
    if (b->block_) erase(b);
    insert(b);
}

void UpdateList::notLive(Behaviour* b) {
    if (!b->block_) return;
    if (updating_) {
        // It stays listed for now. If it is live again by the time settle() looks, it keeps its
        // slot.
        checkLater_.emplace_back(b);
        return;
    }
    erase(b);
}

void UpdateList::remove(Behaviour* b) {
    if (b->block_) erase(b);
}

namespace {
template <class F>
void eachBehaviour(SceneObject* o, F& f) {
    for (Behaviour* b : o->behaviours()) f(b);
    for (SceneObject* c : o->children()) eachBehaviour(c, f);
}
}  // namespace

void UpdateList::subtreeMoving(SceneObject* root) {
    auto leave = [&](Behaviour* b) {
        if (!b->block_) return;
        if (updating_) {
            // The flag queues a behaviour once even if its subtree moves several times, and stops
            // add() from accepting the old slot as the right one.
            if (!b->misplaced_) moveLater_.emplace_back(b);
            b->misplaced_ = true;
        } else {
            erase(b);
        }
    };
    eachBehaviour(root, leave);
}

void UpdateList::subtreeMoved(SceneObject* root) {
    if (updating_) return;  // settled after the updates
    auto enter = [&](Behaviour* b) {
        // The block_ test keeps a behaviour that is already listed from being inserted twice.
        if (b->isActiveAndEnabled() && !b->block_) insert(b);
    };
    eachBehaviour(root, enter);
}

void UpdateList::settle() {
    // Out first, so every search below meets only behaviours at their right places.
    std::vector<Handle<Behaviour>> moved;
    // erase() clears misplaced_, so the handles are kept in moved for the insertion at the end.
    moved.swap(moveLater_);
    for (auto& h : moved)
        if (Behaviour* b = h.get(); b && b->misplaced_ && b->block_) erase(b);
    std::vector<Handle<Behaviour>> check;
    check.swap(checkLater_);
    for (auto& h : check)
        if (Behaviour* b = h.get(); b && b->block_ && !b->isActiveAndEnabled()) erase(b);
    if (!holey_.empty()) {
        // These pointers are still good after the erasures above: a block with a hole is not
        // empty, so erase() has not dropped it.
        for (UpdateBlock* blk : holey_) {
            std::erase(blk->items, nullptr);
            renumber(*blk, 0);
        }
        holey_.clear();
        std::erase_if(blocks_, [](const std::unique_ptr<UpdateBlock>& blk) { return blk->items.empty(); });
    }
    std::vector<Handle<Behaviour>> adding;
    adding.swap(addLater_);
    // Moved behaviours come back only if live. One may be in both lists; after its first insertion
    // block_ is set and the second handle does nothing.
    for (auto& h : moved) adding.push_back(h);
    for (auto& h : adding)
        if (Behaviour* b = h.get(); b && b->isActiveAndEnabled() && !b->block_) insert(b);
}

std::size_t UpdateList::size() const {
    std::size_t n = 0;
    // During the updates this counts holes too, while items() leaves them out.
    for (const auto& blk : blocks_) n += blk->items.size();
    return n;
}

std::vector<Behaviour*> UpdateList::items() const {
    std::vector<Behaviour*> out;
    for (const auto& blk : blocks_)
        for (Behaviour* b : blk->items)
            if (b) out.push_back(b);
    return out;
}

}  // namespace platform
