#pragma once
// The behaviours step 5 updates: every live behaviour in hierarchy order (roots in order,
// depth first, a parent before its children, an object's behaviours in the order they were
// attached), kept as the scene changes rather than found by a walk of the whole tree. A
// behaviour enters when it goes live and leaves when it stops being live or is destroyed; an
// object that moves in the hierarchy takes its subtree's behaviours out and back in at their
// new places. Each change costs in proportion to what changed (a search among the blocks,
// and a shift within one block of at most 2 × kBlock), never a walk of the scene.
//
// While the updates run (`iterate`), the list does not move: a behaviour that goes live then
// is listed after them (it starts next frame anyway), one that stops being live keeps its slot
// and is skipped by the loop, one that is destroyed leaves a hole, and a subtree that moved
// keeps its old places until the updates are over. So the updates of a frame follow the list
// as it stood when they began, as a walk at that moment would have given it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"

namespace platform {

class Behaviour;
class SceneObject;

struct UpdateBlock {
    std::vector<Behaviour*> items;  // nullptr: a hole left during the updates
};

struct UpdateList {
    static constexpr std::size_t kBlock = 64;

    // The behaviour went live: listed at its place (after the updates, if they are running).
    void add(Behaviour* b);
    // The behaviour stopped being live.
    void notLive(Behaviour* b);
    // The behaviour is about to be deleted: it leaves now (a hole during the updates).
    void remove(Behaviour* b);
    // The object is about to move in the hierarchy: its subtree's behaviours leave (or, during
    // the updates, are marked to move once they are over).
    void subtreeMoving(SceneObject* root);
    // The object has moved: the live behaviours of its subtree take their new places.
    void subtreeMoved(SceneObject* root);

    // Calls f(b) for every listed behaviour in order, holding every change back until the end.
    template <class F>
    void iterate(F&& f) {
        updating_ = true;
        for (std::size_t bi = 0; bi < blocks_.size(); ++bi) {
            // Index loops: nothing is inserted or shifted while the updates run.
            std::vector<Behaviour*>& items = blocks_[bi]->items;
            for (std::size_t i = 0; i < items.size(); ++i)
                if (Behaviour* b = items[i]) f(b);
        }
        updating_ = false;
        settle();
    }

    std::size_t size() const;
    // The listed behaviours in order (for tests and checks).
    std::vector<Behaviour*> items() const;

private:
    void insert(Behaviour* b);
    void erase(Behaviour* b);
    // Applies what the updates held back.
    void settle();
    static bool before(const Behaviour* a, const Behaviour* b);
    static void renumber(UpdateBlock& block, std::size_t from);

    std::vector<std::unique_ptr<UpdateBlock>> blocks_;
    bool updating_ = false;
    std::vector<UpdateBlock*> holey_;  // blocks with holes left during the updates
    std::vector<Handle<Behaviour>> addLater_;
    std::vector<Handle<Behaviour>> checkLater_;  // stopped being live during the updates
    std::vector<Handle<Behaviour>> moveLater_;
};

}  // namespace platform
