#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Engine::Engine() : Engine(Config{}) {}

Engine::Engine(Config config) : config_(config), random_(config.seed) {
    time_.deltaTime = static_cast<float>(config.frameTime);
    frameSeconds_ = config.frameTime;
    time_.fixedDeltaTime = config.fixedTime;
}

Engine::~Engine() {
    // Tear the world down while the systems still exist, so components can leave them.
    while (!roots_.empty()) destroyTree(roots_.back());
    for (auto& s : sequences_)
        if (s.coro) s.coro.destroy();
    sequences_.clear();
    systems_.clear();
}

System& Engine::addSystem(std::unique_ptr<System> system) {
    System& ref = *system;
    systemIndex_[std::type_index(typeid(ref))] = &ref;
    // After every system of the same or an earlier slot: insertion order never decides.
    auto at = std::upper_bound(systems_.begin(), systems_.end(), ref.slot(),
                               [](SystemSlot slot, const std::unique_ptr<System>& s) { return slot < s->slot(); });
    systems_.insert(at, std::move(system));
    return ref;
}

// --- Scenes ---------------------------------------------------------------------------

void Engine::registerScene(std::string name, SceneBuilder builder) {
    scenes_[std::move(name)] = std::move(builder);
}

bool Engine::hasScene(std::string_view name) const {
    return scenes_.find(name) != scenes_.end();
}

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> out;
    for (auto& [n, b] : scenes_) out.push_back(n);
    return out;
}

bool Engine::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log_.error("scene", "no scene named '" + std::string(name) + "'");
        return false;
    }
    pendingScene_ = std::string(name);
    return true;
}

void Engine::dontDestroyOnLoad(SceneObject* obj) {
    if (!obj) return;
    // Only whole roots can survive: the object leaves its parent as the usual engines do.
    if (obj->parent()) obj->setParent(nullptr, true);
    obj->survivesLoads_ = true;
}

void Engine::doSceneLoad() {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    log_.info("scene", "loading '" + name + "'");

    std::vector<SceneObject*> doomed;
    for (SceneObject* r : roots_)
        if (!r->survivesLoads_) doomed.push_back(r);
    for (SceneObject* r : doomed) destroyTree(r);
    // Deferred calls and sequences of the old scene die with their objects.
    std::erase_if(calls_, [](const PendingCall& c) { return c.target == nullptr; });
    for (auto& s : sequences_)
        if (s.owner == nullptr && s.coro) {
            s.coro.destroy();
            s.coro = {};
        }
    std::erase_if(sequences_, [](const RunningSequence& s) { return !s.coro; });
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.obj == nullptr; });
    for (auto& s : systems_) s->sceneUnloaded(*this);

    activeScene_ = name;
    time_.timeSinceSceneLoad = 0;
    ++building_;
    try {
        scenes_.at(name)(*this);
    } catch (const std::exception& e) {
        log_.error("scene", "building '" + name + "' failed: " + e.what());
    }
    --building_;

    // Scene load step: awake of every behaviour on an active object, in hierarchy order.
    std::vector<Behaviour*> order;
    forEachObject(
        [&](SceneObject* o) {
            for (Behaviour* b : o->behaviours()) order.push_back(b);
        },
        false);
    std::vector<Handle<Behaviour>> handles(order.begin(), order.end());
    for (auto& h : handles)
        if (Behaviour* b = h.get(); b && !b->awoken_ && b->sceneObject().activeInHierarchy()) runAwake(b);
    // Scene-start step: start of every active, enabled behaviour, in hierarchy order.
    for (auto& h : handles)
        if (Behaviour* b = h.get(); b && b->isActiveAndEnabled() && !b->started_) runStart(b);
}

// --- Objects --------------------------------------------------------------------------

SceneObject* Engine::createObject(std::string name, SceneObject* parent) {
    auto* obj = new SceneObject(*this, std::move(name));
    ++objectCount_;
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(obj);
        obj->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(obj);
    }
    placeLast(obj);
    indexAdd(names_, obj, obj->name_, &SceneObject::nameSlot_);
    indexAdd(tags_, obj, obj->tag_, &SceneObject::tagSlot_);
    return obj;
}

void Engine::indexAdd(ObjectIndex& index, SceneObject* obj, const std::string& key, IndexSlot slot) {
    auto it = index.find(std::string_view(key));
    if (it == index.end()) it = index.emplace(key, std::vector<SceneObject*>{}).first;
    obj->*slot = static_cast<std::uint32_t>(it->second.size());
    it->second.push_back(obj);
}

void Engine::indexRemove(ObjectIndex& index, SceneObject* obj, const std::string& key, IndexSlot slot) {
    auto it = index.find(std::string_view(key));
    if (it == index.end()) return;
    auto& bucket = it->second;
    const std::size_t i = obj->*slot;
    if (i >= bucket.size() || bucket[i] != obj) return;
    bucket[i] = bucket.back();
    bucket[i]->*slot = static_cast<std::uint32_t>(i);
    bucket.pop_back();
    if (bucket.empty()) index.erase(it);
}

const std::vector<SceneObject*>* Engine::indexFind(const ObjectIndex& index, std::string_view key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &it->second;
}

void Engine::renameObject(SceneObject* obj, std::string name) {
    indexRemove(names_, obj, obj->name_, &SceneObject::nameSlot_);
    obj->name_ = std::move(name);
    indexAdd(names_, obj, obj->name_, &SceneObject::nameSlot_);
}

void Engine::retagObject(SceneObject* obj, std::string tag) {
    indexRemove(tags_, obj, obj->tag_, &SceneObject::tagSlot_);
    obj->tag_ = std::move(tag);
    indexAdd(tags_, obj, obj->tag_, &SceneObject::tagSlot_);
}

bool Engine::hierarchyBefore(const SceneObject* a, const SceneObject* b) {
    auto depth = [](const SceneObject* o) {
        int d = 0;
        for (; o->parent_; o = o->parent_) ++d;
        return d;
    };
    const int da = depth(a), db = depth(b);
    const SceneObject* x = a;
    const SceneObject* y = b;
    for (int d = da; d > db; --d) x = x->parent_;
    for (int d = db; d > da; --d) y = y->parent_;
    // One is the other's ancestor (or they are the same): the ancestor comes first.
    if (x == y) return da < db;
    while (x->parent_ != y->parent_) {
        x = x->parent_;
        y = y->parent_;
    }
    return x->siblingKey_ < y->siblingKey_;
}

namespace {
// Visited by a walk of the active objects: it and every parent active.
bool activeChain(const SceneObject* o) {
    for (; o; o = o->parent())
        if (!o->activeInHierarchy()) return false;
    return true;
}
}  // namespace

SceneObject* Engine::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    std::string_view first = path.substr(0, path.find('/'));
    std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    const std::vector<SceneObject*>* candidates = indexFind(names_, first);
    if (!candidates) return nullptr;
    // Each step takes the first active child of that name, as a walk down the path would.
    auto walk = [&](SceneObject* start) -> SceneObject* {
        SceneObject* cur = start;
        std::string_view r = rest;
        while (!r.empty()) {
            auto slash = r.find('/');
            std::string_view part = r.substr(0, slash);
            SceneObject* next = nullptr;
            for (SceneObject* c : cur->children())
                if (c->name() == part && c->activeInHierarchy() && !c->pendingDestroy()) {
                    next = c;
                    break;
                }
            if (!next) return nullptr;
            cur = next;
            r = slash == std::string_view::npos ? std::string_view{} : r.substr(slash + 1);
        }
        return cur;
    };
    // Of the objects that start a match: roots first (in their order), so "Canvas/Slider"
    // means the root canvas when one exists; then the others in hierarchy order.
    auto before = [](const SceneObject* a, const SceneObject* b) {
        const bool ra = !a->parent(), rb = !b->parent();
        if (ra != rb) return ra;
        return hierarchyBefore(a, b);
    };
    SceneObject* start = nullptr;
    SceneObject* found = nullptr;
    for (SceneObject* o : *candidates) {
        if (o->pendingDestroy() || !activeChain(o)) continue;
        if (start && !before(o, start)) continue;
        if (SceneObject* f = walk(o)) {
            start = o;
            found = f;
        }
    }
    return found;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    const std::vector<SceneObject*>* tagged = indexFind(tags_, tag);
    if (!tagged) return nullptr;
    SceneObject* found = nullptr;
    for (SceneObject* o : *tagged)
        if (!o->pendingDestroy() && activeChain(o) && (!found || hierarchyBefore(o, found))) found = o;
    return found;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    const std::vector<SceneObject*>* tagged = indexFind(tags_, tag);
    if (!tagged) return out;
    for (SceneObject* o : *tagged)
        if (!o->pendingDestroy() && activeChain(o)) out.push_back(o);
    std::sort(out.begin(), out.end(), hierarchyBefore);
    return out;
}

std::vector<Behaviour*> Engine::activeBehaviours() const {
    std::vector<Behaviour*> out;
    forEachObject(
        [&](SceneObject* o) {
            for (Behaviour* b : o->behaviours())
                if (b->isActiveAndEnabled()) out.push_back(b);
        },
        false);
    return out;
}

void Engine::destroy(SceneObject* obj, float delay) {
    if (!obj || !obj->alive()) return;
    if (delay > 0) {
        delayedDestroys_.push_back({Handle<SceneObject>(obj), time_.time + delay});
        return;
    }
    markForDestroy(obj);
}

void Engine::markForDestroy(SceneObject* obj) {
    if (obj->pendingDestroy_) return;
    obj->pendingDestroy_ = true;
    toDestroy_.emplace_back(obj);
}

void Engine::destroy(Component* c) {
    if (!c || !c->alive() || c->pendingRemoval_) return;
    c->pendingRemoval_ = true;
    c->refreshLive();
    componentsToRemove_.emplace_back(c);
}

void Engine::destroyImmediate(SceneObject* obj) {
    if (!obj || !obj->alive()) return;
    destroyTree(obj);
}

void Engine::unlinkRoot(SceneObject* obj) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end());
}

void Engine::destroyTree(SceneObject* obj) {
    // Children first, so a parent's onDestroy sees a consistent object.
    while (!obj->children_.empty()) destroyTree(obj->children_.back());
    for (auto& c : obj->components_) {
        c->pendingRemoval_ = true;
        if (c->live_) {
            c->live_ = false;
            c->onDisable();
        }
    }
    for (auto& c : obj->components_) c->onDestroy();
    for (Behaviour* b : obj->behaviours_) updateList_.remove(b);
    indexRemove(names_, obj, obj->name_, &SceneObject::nameSlot_);
    indexRemove(tags_, obj, obj->tag_, &SceneObject::tagSlot_);
    if (obj->parent_) {
        auto& sib = obj->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
        obj->parent_ = nullptr;
    } else {
        unlinkRoot(obj);
    }
    --objectCount_;
    delete obj;
}

void Engine::runDelayedDestroys() {
    for (std::size_t i = 0; i < delayedDestroys_.size();) {
        auto& d = delayedDestroys_[i];
        SceneObject* o = d.obj.get();
        if (!o) {
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else if (d.due <= time_.time + kTimeEpsilon) {
            markForDestroy(o);
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void Engine::flushDestroyed() {
    // Index loops: onDestroy hooks may destroy more.
    for (std::size_t i = 0; i < componentsToRemove_.size(); ++i)
        if (Component* c = componentsToRemove_[i].get()) c->sceneObject().removeComponentNow(c);
    componentsToRemove_.clear();
    // Objects marked by onDestroy hooks leave too.
    while (!toDestroy_.empty()) {
        std::vector<Handle<SceneObject>> doomed;
        doomed.swap(toDestroy_);
        for (auto& h : doomed)
            if (SceneObject* o = h.get()) destroyTree(o);
    }
}

// --- Resources ------------------------------------------------------------------------

void Engine::registerPrefab(std::string name, PrefabBuilder builder) {
    prefabs_[std::move(name)] = std::move(builder);
}

bool Engine::hasPrefab(std::string_view name) const {
    return prefabs_.find(name) != prefabs_.end();
}

SceneObject* Engine::instantiate(std::string_view prefab, Vec3 position, SceneObject* parent) {
    return instantiate(prefab, position, Quat::identity(), parent);
}

SceneObject* Engine::instantiate(std::string_view prefab, Vec3 position, Quat rotation, SceneObject* parent) {
    auto it = prefabs_.find(prefab);
    if (it == prefabs_.end()) {
        log_.error("scene", "no resource named '" + std::string(prefab) + "'");
        return nullptr;
    }
    // Awake waits until the copy stands at its place, as it would in a loaded scene.
    ++building_;
    SceneObject* obj = nullptr;
    try {
        obj = it->second(*this);
    } catch (const std::exception& e) {
        log_.error("scene", "building resource '" + std::string(prefab) + "' failed: " + e.what());
    }
    --building_;
    if (!obj) return nullptr;
    obj->setName(std::string(prefab) + "(Clone)");
    if (parent) obj->setParent(parent, false);
    obj->transform().setPosition(position);
    obj->transform().setRotation(rotation);
    if (!building()) awakeIfReady(obj);
    return obj;
}

// --- Behaviour lifecycle ------------------------------------------------------------------

void Engine::reportHookError(Behaviour* b, const char* hook, const char* what) {
    std::string who =
        b && b->alive() ? b->className() + " on '" + b->sceneObject().path() + "'" : "destroyed behaviour";
    log_.error("behaviour", who + ": " + hook + " failed: " + what);
}

void Engine::runAwake(Behaviour* b) {
    b->awoken_ = true;
    guarded(b, "awake", [&] { b->awake(); });
}

void Engine::runStart(Behaviour* b) {
    b->started_ = true;
    guarded(b, "start", [&] { b->start(); });
}

void Engine::awakeIfReady(SceneObject* obj) {
    if (building() || !obj->activeInHierarchy()) return;
    std::vector<Handle<Behaviour>> pending;
    auto collect = [&](SceneObject* o) {
        for (Behaviour* b : o->behaviours())
            if (!b->awoken_) pending.emplace_back(b);
    };
    visit(obj, collect, false);
    for (auto& h : pending)
        if (Behaviour* b = h.get(); b && !b->awoken_ && b->sceneObject().activeInHierarchy()) runAwake(b);
}

void Engine::behaviourBecameLive(Behaviour* b) {
    if (b->started_ || b->startQueued_) return;
    b->startQueued_ = true;
    startQueue_.emplace_back(b);
}

// --- Deferred calls -------------------------------------------------------------------

void Engine::scheduleCall(Behaviour* target, std::string_view method, float delay) {
    if (!target->hasMethod(method)) {
        log_.error("behaviour", target->className() + ": no method '" + std::string(method) + "' to call later");
        return;
    }
    PendingCall call{Handle<Behaviour>(target), std::string(method), time_.time + std::max(0.0f, delay), ++callOrder_};
    // Sorted by due time, ties in request order.
    auto pos = std::upper_bound(calls_.begin(), calls_.end(), call, [](const PendingCall& a, const PendingCall& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    calls_.insert(pos, std::move(call));
}

void Engine::cancelCalls(const Behaviour* target, std::string_view method) {
    std::erase_if(calls_, [&](const PendingCall& c) {
        return c.target.get() == target && (method.empty() || c.method == method);
    });
}

bool Engine::hasCall(const Behaviour* target, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const PendingCall& c) {
        return c.target.get() == target && (method.empty() || c.method == method);
    });
}

void Engine::runDueCalls() {
    // Calls requested while these run wait for a later frame, so a zero-delay call that
    // requests itself again cannot spin.
    const std::uint64_t lastOrder = callOrder_;
    while (true) {
        auto it =
            std::find_if(calls_.begin(), calls_.end(), [&](const PendingCall& c) { return c.order <= lastOrder; });
        if (it == calls_.end() || it->due > time_.time + kTimeEpsilon) break;
        PendingCall call = std::move(*it);
        calls_.erase(it);
        // A call dies with its object, but runs while the object is inactive.
        if (Behaviour* b = call.target.get()) b->callMethod(call.method);
    }
}

// --- Sequences ------------------------------------------------------------------------

void Engine::addSequence(Behaviour* owner, Sequence seq) {
    RunningSequence s{Handle<Behaviour>(owner), seq.release(), 0, 0};
    resumeSequence(s);
    if (s.coro) sequences_.push_back(s);
}

void Engine::resumeSequence(RunningSequence& s) {
    s.coro.resume();
    auto& promise = s.coro.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            reportHookError(s.owner.get(), "sequence", e.what());
        } catch (...) {
            reportHookError(s.owner.get(), "sequence", "unknown exception");
        }
        promise.error = nullptr;
    }
    if (s.coro.done()) {
        s.coro.destroy();
        s.coro = {};
        return;
    }
    const SequenceWait w = promise.wait;
    // Never resumes within the frame it waited in.
    s.wakeFrame = time_.frameCount + (w.kind == SequenceWait::Kind::Frames ? w.frames : 1);
    s.wakeTime = w.kind == SequenceWait::Kind::Seconds ? time_.time + w.seconds : 0;
}

void Engine::stopSequences(const Behaviour* owner) {
    // Marked here, destroyed by runSequences: the sequence may be the one running now.
    for (auto& s : sequences_)
        if (s.owner.raw() == owner) s.owner = Handle<Behaviour>();
}

void Engine::runSequences() {
    const std::size_t n = sequences_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RunningSequence s = sequences_[i];
        if (!s.coro || s.owner == nullptr) continue;
        if (time_.frameCount < s.wakeFrame || time_.time + kTimeEpsilon < s.wakeTime) continue;
        resumeSequence(s);
        sequences_[i].coro = s.coro;
        sequences_[i].wakeFrame = s.wakeFrame;
        sequences_[i].wakeTime = s.wakeTime;
    }
    for (auto& s : sequences_)
        if (s.coro && s.owner == nullptr) {
            s.coro.destroy();
            s.coro = {};
        }
    std::erase_if(sequences_, [](const RunningSequence& s) { return !s.coro; });
}

// --- The frame ------------------------------------------------------------------------

void Engine::setClock() {
    ++time_.frameCount;
    time_.time = static_cast<double>(time_.frameCount) * frameSeconds_;
    log_.setClock(time_.time, time_.frameCount);
}

// One frame, in ten steps. Where a step calls the systems, they run in the order of their
// slots: the table of slots, with the step each one works in, is in System.h.
void Engine::frame() {
    setClock();

    // 1. A scene load requested during the previous frame: tear down, build, awake, start.
    if (!pendingScene_.empty()) doSceneLoad();
    time_.timeSinceSceneLoad += frameSeconds_;

    // 2. Input for the frame: the devices are read, then the controls get the pointer.
    for (auto& s : systems_) s->sampleInput(*this);

    // 3. Completions and events that arrived from other threads (backend, ads).
    for (auto& s : systems_) s->deliver(*this);

    // 4. Physics in fixed steps; contacts and triggers are sent after each step.
    physicsAccumulator_ += frameSeconds_;
    while (physicsAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime) {
        physicsAccumulator_ -= time_.fixedDeltaTime;
        for (auto& s : systems_) s->fixedStep(*this, time_.fixedDeltaTime);
    }

    // 5. start of behaviours created or activated since the last frame, then every update.
    std::vector<Handle<Behaviour>> starting;
    starting.swap(startQueue_);
    for (auto& h : starting) {
        Behaviour* b = h.get();
        if (!b) continue;
        b->startQueued_ = false;
        if (!b->started_ && b->isActiveAndEnabled()) runStart(b);
    }
    // The list is the one a walk of the active objects would give now (UpdateList.h).
    // Behaviours that become live during the updates wait for the next frame (and their start).
    updateList_.iterate([&](Behaviour* b) {
        if (!b->isActiveAndEnabled() || b->sceneObject().pendingDestroy()) return;
        if (!b->started_) return;  // became live during this update; starts next frame
        guarded(b, "update", [&] { b->update(); });
    });

    // 6. Deferred calls that have fallen due, in due order.
    runDueCalls();

    // 7. Sequences.
    runSequences();

    // 8. Animation: poses and clip events.
    for (auto& s : systems_) s->animate(*this, time_.deltaTime);

    // 9. Delayed destroys fall due; destroyed objects leave.
    runDelayedDestroys();
    flushDestroyed();

    // 10. Draw; then the end of the frame (settings' messages, the audio mix, observers).
    for (auto& s : systems_) s->render(*this);
    for (auto& s : systems_) s->endFrame(*this);
}

void Engine::runFrames(std::int64_t n) {
    for (std::int64_t i = 0; i < n && !app_.quitRequested(); ++i) frame();
}

void Engine::runSeconds(double seconds) {
    runFrames(std::llround(seconds / frameSeconds_));
}

}  // namespace platform
