#pragma once
// The engine: owns the scene objects, runs one frame at a time in a fixed order (Engine.cpp
// writes that order down once), loads scenes by name, creates objects from named resources,
// and keeps time, the random generator, the diagnostic log and the application state.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/System.h"
#include "platform/engine/UpdateList.h"

namespace platform {

struct Time {
    // Seconds of one frame: the game's fixed tick of 1/60 s.
    float deltaTime = 1.0f / 60.0f;
    // Seconds of one physics step.
    float fixedDeltaTime = 0.02f;
    // Game seconds since the run started, at the start of the current frame.
    double time = 0;
    // Game seconds since the active scene was loaded.
    double timeSinceSceneLoad = 0;
    // Frames run so far, the current one included.
    std::int64_t frameCount = 0;
    // Frames per second the game asks for; the window paces to it.
    int targetFrameRate = 60;
};

using SceneBuilder = std::function<void(Engine&)>;
using PrefabBuilder = std::function<SceneObject*(Engine&)>;

class Engine {
public:
    struct Config {
        std::uint32_t seed = 1;
        double frameTime = 1.0 / 60.0;
        float fixedTime = 0.02f;
    };

    Engine();
    explicit Engine(Config config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- Subsystems ---------------------------------------------------------------------
    // Systems are kept in the order of their slots (System.h), so the order they are added in
    // does not matter. platform/setup/EngineSetup builds the engines of the game, the tests and
    // the benchmarks; a unit test of one library may add the one system it needs by hand.
    template <class T, class... Args>
    T& addSystem(Args&&... args) {
        return static_cast<T&>(addSystem(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Found by system<T>() under its own (dynamic) type.
    System& addSystem(std::unique_ptr<System> system);
    template <class T>
    T* system() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // --- Scenes -------------------------------------------------------------------------
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    std::vector<std::string> sceneNames() const;
    // Loads at the start of the next frame. False (and a log line) for an unknown name.
    bool loadScene(std::string_view name);
    const std::string& activeSceneName() const { return activeScene_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    // The object and its subtree survive scene loads.
    void dontDestroyOnLoad(SceneObject* obj);

    // --- Objects ------------------------------------------------------------------------
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // Active objects only, from any root: "Canvas/Slider" or "GameManager".
    SceneObject* find(std::string_view path) const;
    // The component of type T on the active object at the path, or none.
    template <class T>
    T* findComponent(std::string_view path) const {
        SceneObject* o = find(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    const std::vector<SceneObject*>& roots() const { return roots_; }
    // Destroy at the end of this frame, or once `delay` seconds have passed.
    void destroy(SceneObject* obj, float delay = 0);
    void destroy(Component* c);
    // Gone at once; handles to it compare equal to none immediately.
    void destroyImmediate(SceneObject* obj);
    // Every object in hierarchy order (roots in creation order, depth first).
    template <class F>
    void forEachObject(F&& f, bool includeInactive = true) const {
        for (SceneObject* r : roots_) visit(r, f, includeInactive);
    }
    std::size_t objectCount() const { return objectCount_; }
    // Behaviours of active objects in hierarchy order.
    std::vector<Behaviour*> activeBehaviours() const;

    // --- Resources loaded by name -------------------------------------------------------
    void registerPrefab(std::string name, PrefabBuilder builder);
    bool hasPrefab(std::string_view name) const;
    // A new copy named "<name>(Clone)" at the position with the identity rotation.
    SceneObject* instantiate(std::string_view prefab, Vec3 position, SceneObject* parent = nullptr);
    SceneObject* instantiate(std::string_view prefab, Vec3 position, Quat rotation, SceneObject* parent = nullptr);

    // --- Frames -------------------------------------------------------------------------
    void frame();
    void runFrames(std::int64_t n);
    void runSeconds(double seconds);
    const Time& time() const { return time_; }
    float deltaTime() const { return time_.deltaTime; }
    void setTargetFrameRate(int fps) { time_.targetFrameRate = fps; }
    // True while the engine is inside frame step 1 building a scene.
    bool building() const { return building_ > 0; }

    Random& random() { return random_; }
    Log& log() { return log_; }
    const Log& log() const { return log_; }
    Application& app() { return app_; }
    const Application& app() const { return app_; }

    // Deferred calls waiting, for reports and tests: method names in due order.
    struct PendingCall {
        Handle<Behaviour> target;
        std::string method;
        double due;
        std::uint64_t order;
    };
    const std::vector<PendingCall>& pendingCalls() const { return calls_; }

    // --- For the engine's own components --------------------------------------------------
    void scheduleCall(Behaviour* target, std::string_view method, float delay);
    void cancelCalls(const Behaviour* target, std::string_view method);
    bool hasCall(const Behaviour* target, std::string_view method) const;
    void addSequence(Behaviour* owner, Sequence seq);
    void stopSequences(const Behaviour* owner);
    void behaviourBecameLive(Behaviour* b);
    void runAwake(Behaviour* b);
    // An object moved to another parent: orders kept by hierarchy must be made again.
    void noteHierarchyChange() { ++hierarchyVersion_; }
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void awakeIfReady(SceneObject* obj);
    // Calls a behaviour hook, catching and logging what it throws.
    template <class F>
    void guarded(Behaviour* b, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            reportHookError(b, hook, e.what());
        } catch (...) {
            reportHookError(b, hook, "unknown exception");
        }
    }

private:
    struct RunningSequence {
        Handle<Behaviour> owner;
        Sequence::Handle coro;
        double wakeTime;
        std::int64_t wakeFrame;
    };
    struct DelayedDestroy {
        Handle<SceneObject> obj;
        double due;
    };

    // Objects by name or by tag, so lookups need not walk the scene. Each object keeps its
    // slot in its bucket (see SceneObject), so leaving a bucket is a swap with its last entry.
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using ObjectIndex = std::unordered_map<std::string, std::vector<SceneObject*>, StringHash, std::equal_to<>>;
    using IndexSlot = std::uint32_t SceneObject::*;
    static void indexAdd(ObjectIndex& index, SceneObject* obj, const std::string& key, IndexSlot slot);
    static void indexRemove(ObjectIndex& index, SceneObject* obj, const std::string& key, IndexSlot slot);
    static const std::vector<SceneObject*>* indexFind(const ObjectIndex& index, std::string_view key);
    void renameObject(SceneObject* obj, std::string name);
    void retagObject(SceneObject* obj, std::string tag);
    // Hierarchy order of two objects: roots in order, then depth first (a parent before its
    // children, siblings in order).
    static bool hierarchyBefore(const SceneObject* a, const SceneObject* b);
    // Gives an object that joins the end of a sibling list (or of the roots) its place.
    void placeLast(SceneObject* obj) { obj->siblingKey_ = ++siblingKeys_; }

    template <class F>
    static void visit(SceneObject* o, F& f, bool includeInactive) {
        if (!includeInactive && !o->activeInHierarchy()) return;
        f(o);
        // Index loop: f may add children.
        for (std::size_t i = 0; i < o->children().size(); ++i) visit(o->children()[i], f, includeInactive);
    }

    void doSceneLoad();
    void runStart(Behaviour* b);
    void runDueCalls();
    void runSequences();
    void resumeSequence(RunningSequence& s);
    void runDelayedDestroys();
    void flushDestroyed();
    void destroyTree(SceneObject* obj);
    void markForDestroy(SceneObject* obj);
    void reportHookError(Behaviour* b, const char* hook, const char* what);
    void unlinkRoot(SceneObject* obj);
    void setClock();

    friend class SceneObject;
    friend class Component;
    friend struct UpdateList;

    Config config_;
    Time time_;
    Random random_;
    Log log_;
    Application app_;

    std::vector<std::unique_ptr<System>> systems_;
    std::map<std::type_index, System*> systemIndex_;

    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::map<std::string, PrefabBuilder, std::less<>> prefabs_;
    std::string activeScene_;
    std::string pendingScene_;

    std::vector<SceneObject*> roots_;
    std::size_t objectCount_ = 0;
    // Handles, not pointers: a scene load or an immediate destroy may delete them first.
    std::vector<Handle<SceneObject>> toDestroy_;
    std::vector<Handle<Component>> componentsToRemove_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Handle<Behaviour>> startQueue_;
    std::vector<PendingCall> calls_;
    std::uint64_t callOrder_ = 0;
    std::vector<RunningSequence> sequences_;
    int building_ = 0;
    bool inFlush_ = false;
    double physicsAccumulator_ = 0;
    double frameSeconds_ = 1.0 / 60.0;
    // Every live behaviour in hierarchy order, as step 5 runs them, kept as the scene changes
    // (so neither an idle frame nor a frame that toggles an object walks the scene).
    UpdateList updateList_;
    ObjectIndex names_;
    ObjectIndex tags_;
    std::uint64_t siblingKeys_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
};

}  // namespace platform
