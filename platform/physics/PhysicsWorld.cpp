#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

namespace physics_detail {

enum class Kind {
    Static,     // a collider without a body: stays where its transform puts it
    Kinematic,  // a kinematic body: follows its transform, pushes dynamic bodies
    Dynamic,    // a simulated body: writes its pose back to the transform
    Point,      // a body without a collider: simulated, touches nothing
    Follower,   // a further collider on a body's object: follows the transform
};

// A static entry watches its object's transform: the game seldom moves scenery, so a step
// looks only at the statics that reported a move, never at all of them.
struct Entry final : TransformWatcher {
    Kind kind = Kind::Static;
    SceneObject* object = nullptr;
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;      // the body this entry simulates
    Rigidbody* attached = nullptr;  // the object's body, for followers too
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> childShape;  // inside `shape` when the collider is off-centre
    std::unique_ptr<btRigidBody> rb;
    std::uint64_t pushedVersion = 0;
    std::uint64_t serial = 0;
    Vec3 builtScale{1, 1, 1};
    Vec3 preStepVelocity{};
    int layer = 0;
    bool trigger = false;
    bool hasBody = false;  // a rigid body (dynamic or kinematic) on this side
    bool dynamic = false;
    bool wasActive = false;
    bool queued = false;          // a static whose transform moved, waiting for its push
    std::size_t index = 0;        // in Impl::entries
    std::size_t movingIndex = 0;  // in Impl::moving (entries that are not static)
    PhysicsWorld::Impl* impl = nullptr;

    void worldPoseChanged(Transform&) override;
};

}  // namespace physics_detail

using physics_detail::Entry;
using physics_detail::Kind;

namespace {

btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat fromBt(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

constexpr float kBoxMargin = 0.01f;

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(Quat q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

Entry* entryOf(const btCollisionObject* o) {
    return static_cast<Entry*>(o->getUserPointer());
}

struct LayerInfo {
    int layer;
    std::string_view name;
};
// The engine's own layers; the game names the rest.
constexpr std::array<LayerInfo, 5> kEngineLayers{{
    {0, "Default"},
    {1, "TransparentFX"},
    {2, "Ignore Raycast"},
    {4, "Water"},
    {5, "UI"},
}};

// Two serials with the lower one first, so a pair has the same key whichever body Bullet puts
// first. The ordering lets collectEvents walk two sorted lists side by side.
struct PairKey {
    std::uint64_t lo, hi;
    bool operator<(const PairKey& o) const { return lo < o.lo || (lo == o.lo && hi < o.hi); }
    bool operator==(const PairKey& o) const { return lo == o.lo && hi == o.hi; }
};

// A pair of colliders touching after a step, by their entries in entry order. `manifold` is
// read only in the step that found the pair.
struct TouchingPair {
    PairKey key;
    const btPersistentManifold* manifold = nullptr;
    const Entry* lo = nullptr;
    const Entry* hi = nullptr;
    int order = 0;  // of the manifold in Bullet's list
};

// An event collected after a step and sent once the step is over.
struct Event {
    bool trigger = false;
    // Handles and not pointers, because a handler that runs earlier may destroy either collider.
    // The serials beside them also catch a collider that left and came back.
    Handle<Collider> a, b;
    std::uint64_t serialA = 0, serialB = 0;
    Collision forA, forB;
};

// Holds only for the same stay in the world: a collider that had serial 3 when the event was
// collected and was disabled and enabled since has a higher one, so the old event is not sent for
// it.
bool inWorld(const Handle<Collider>& h, std::uint64_t serial) {
    Collider* c = h.get();
    return c && c->entryOrder() == serial && c->isActiveAndEnabled();
}

}  // namespace

struct PhysicsWorld::Impl {
    // Pair rules: see the header. Layers first, then who may meet whom.
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const Entry* a = entryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
            const Entry* b = entryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
            // Colliders of one object do not meet each other, so a body and its followers cannot
            // push one another apart.
            if (!a || !b || a->object == b->object) return false;
            if (a->kind == Kind::Point || b->kind == Kind::Point) return false;
            if (!impl->collide(a->layer, b->layer)) return false;
            // A trigger needs a rigid body on at least one side: a kinematic door reports to a
            // static trigger, but a static wall standing in it does not.
            if (a->trigger || b->trigger) return a->hasBody || b->hasBody;
            // Solid pairs need a simulated side, since neither a static nor a kinematic shape
            // would move in response.
            return a->dynamic || b->dynamic;
        }
    };

    Impl() {
        filter.impl = this;
        // Set before anything enters: pairs are filtered when the broadphase finds them and stay
        // cached afterwards.
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(toBt(gravity));
        // Static colliders sleep; their bounds are refreshed when the game moves them.
        world.setForceUpdateAllAabbs(false);
        matrix.fill(kAllLayers);
        for (const auto& l : kEngineLayers) layerNames[static_cast<std::size_t>(l.layer)] = l.name;
    }

    // Entries are taken out while the world and the dispatcher still exist. This also clears the
    // pointers that components hold and the watchers on transforms; each call removes one entry,
    // so the loop ends.
    ~Impl() {
        while (!entries.empty()) destroyEntry(entries.back().get());
    }

    bool collide(int a, int b) const {
        // A layer out of range meets everything, which also keeps the row index and the shift
        // below within bounds.
        if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return true;
        return (matrix[static_cast<std::size_t>(a)] >> b) & 1u;
    }
    void setCollide(int a, int b, bool on) {
        // Both rows change together, because the filter may be given the two layers in either
        // order. Turning off 1 and 3 clears bit 3 in row 1 and bit 1 in row 3.
        auto set = [&](int x, int y) {
            auto& row = matrix[static_cast<std::size_t>(x)];
            row = on ? (row | (1u << y)) : (row & ~(1u << y));
        };
        set(a, b);
        set(b, a);
    }

    // --- Entries --------------------------------------------------------------------------

    // Sizes from scene data or game code; a non-finite one becomes 0 rather than a broken shape.
    static float dim(float v) { return std::isfinite(v) ? v : 0.0f; }

    static std::unique_ptr<btCollisionShape> makeShape(const Collider& c) {
        switch (c.shape()) {
        case ColliderShape::Box: {
            Vec3 h = static_cast<const BoxCollider&>(c).worldHalfExtents();
            h = {dim(h.x), dim(h.y), dim(h.z)};
            auto box = std::make_unique<btBoxShape>(toBt(h));
            // Bullet rounds a box's corners by its margin: a small one keeps trigger tests near a
            // corner within a few millimetres of the true shape (box stacking does not need it).
            float smallest = std::min({h.x, h.y, h.z});
            // The margin stays at or below half the thinnest half extent: a plate with a half
            // thickness of 0.004 gets 0.002, while a box with half extents of 1 gets the full
            // 0.01.
            box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
            return box;
        }
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(dim(static_cast<const SphereCollider&>(c).worldRadius()));
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            // Bullet wants the whole straight part without the caps, hence twice the half segment:
            // radius 0.5 and height 2 give a length of 1.
            float r = dim(cap.worldRadius()), len = dim(cap.worldHalfSegment() * 2.0f);
            if (cap.direction() == 0) return std::make_unique<btCapsuleShapeX>(r, len);
            if (cap.direction() == 2) return std::make_unique<btCapsuleShapeZ>(r, len);
            return std::make_unique<btCapsuleShape>(r, len);
        }
        }
        // Reached only by a shape value outside the enum; callers can rely on getting a shape.
        return std::make_unique<btSphereShape>(0.01f);
    }

    // World frame of an entry's Bullet object for an object pose. Bodies sit at the object's
    // origin (an off-centre shape is a child of a compound); other entries carry the offset.
    static btTransform frameFor(const Entry& e, Vec3 pos, Quat rot) {
        btTransform t;
        t.setRotation(toBt(rot));
        if (e.kind == Kind::Dynamic || e.kind == Kind::Point || !e.collider) {
            t.setOrigin(toBt(pos));
        } else {
            // The offset is scaled and then turned, so it follows the object's own axes: a centre
            // of (1, 0, 0) at scale (2, 1, 1) lies 2 units along the object's x. It uses
            // builtScale, so that must be set before this is called.
            t.setOrigin(toBt(pos + rot * Vec3::scale(e.builtScale, e.collider->center())));
        }
        return t;
    }

    // Builds the Bullet side of one entry and puts it into the world. At least one of col and body
    // must be given, with its serial already assigned, and the simulated kinds need a body. The
    // caller must have dropped any earlier entry and sets the components' entry_ pointers itself.
    Entry* createEntry(SceneObject& obj, Collider* col, Rigidbody* body, Kind kind, Rigidbody* attached) {
        auto owned = std::make_unique<Entry>();
        Entry* e = owned.get();
        e->kind = kind;
        e->object = &obj;
        e->collider = col;
        e->body = body;
        e->attached = attached;
        e->layer = obj.layer();
        e->trigger = col && col->isTrigger();
        e->hasBody = attached != nullptr;
        e->dynamic = kind == Kind::Dynamic;
        e->serial = col ? col->serial_ : body->serial_;

        Transform& t = obj.transform();
        Vec3 pos = t.position();
        Quat rot = t.rotation();
        // A non-finite pose falls back to the default one here, since there is no earlier good
        // pose to keep as pushPose does.
        if (!finite(pos)) pos = {};
        if (!finite(rot)) rot = {};
        e->builtScale = t.lossyScale();
        // Read after the pose, so the next sync sees this frame as already pushed.
        e->pushedVersion = t.worldVersion();

        std::unique_ptr<btCollisionShape> shape = col ? makeShape(*col) : std::make_unique<btSphereShape>(0.01f);
        Vec3 offset = col ? Vec3::scale(e->builtScale, col->center()) : Vec3{};
        bool isBody = kind == Kind::Dynamic || kind == Kind::Point;
        // Bullet puts the centre of mass at the body's origin. Shifting the body itself would make
        // it turn around the collider's centre, so the shape is shifted inside a compound and the
        // body still turns around the object's origin.
        if (isBody && offset != Vec3{}) {
            auto compound = std::make_unique<btCompoundShape>(false, 1);
            btTransform local;
            local.setIdentity();
            local.setOrigin(toBt(offset));
            compound->addChildShape(local, shape.get());
            e->childShape = std::move(shape);
            e->shape = std::move(compound);
        } else {
            e->shape = std::move(shape);
        }

        float mass = 0;
        btVector3 inertia(0, 0, 0);
        // The body is asked again because a kinematic one without a collider is of kind Point as
        // well. It keeps mass 0, which Bullet treats as not movable by forces.
        if (isBody && !(body && body->isKinematic())) {
            mass = body->mass();
            (e->childShape ? e->childShape : e->shape)->calculateLocalInertia(mass, inertia);
        }
        // There is no motion state: pushPose and writeBack move poses in and out directly.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e->shape.get(), inertia);
        info.m_startWorldTransform = frameFor(*e, pos, rot);
        if (body) {
            info.m_linearDamping = body->drag();
            info.m_angularDamping = body->angularDrag();
        }
        e->rb = std::make_unique<btRigidBody>(info);
        btRigidBody* rb = e->rb.get();
        rb->setUserPointer(e);

        int flags = rb->getCollisionFlags();
        // Overlaps are still detected, but the solver does not push anything apart.
        if (e->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        bool kinematic = kind == Kind::Kinematic || kind == Kind::Follower || (body && body->isKinematic());
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb->setCollisionFlags(flags);
        // Bullet skips a pair when both sides are inactive, so a sleeping kinematic body could
        // miss what it is moved into.
        if (kinematic) rb->setActivationState(DISABLE_DEACTIVATION);

        if (isBody && !kinematic) {
            // Without this flag Bullet would give the body the world's gravity when it is added
            // and again whenever that gravity changes.
            if (!body->useGravity()) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            if (body->freezeRotation()) rb->setAngularFactor(0);
            // A trigger body never sleeps: a static volume moved onto it must still be seen.
            if (e->trigger) rb->setActivationState(DISABLE_DEACTIVATION);
            // These are the velocities destroyEntry saved, so a body rebuilt because of a new
            // scale or collider goes on moving as before.
            Vec3 v = finite(body->velocity_) ? body->velocity_ : Vec3{};
            Vec3 w = finite(body->angularVelocity_) && !body->freezeRotation() ? body->angularVelocity_ : Vec3{};
            rb->setLinearVelocity(toBt(v));
            rb->setAngularVelocity(toBt(w));
        }
        // Comes after the flags, because Bullet reads them while adding the body to decide on
        // gravity and on how it is handled.
        enterWorld(e);
        if (isBody && !kinematic && !body->useGravity()) rb->setGravity(btVector3(0, 0, 0));

        e->index = entries.size();
        // Must be set before the watcher is added, since worldPoseChanged goes through it.
        e->impl = this;
        entries.push_back(std::move(owned));
        if (kind == Kind::Static) {
            ++statics;
            t.addWatcher(e);
        } else {
            // Each entry knows its own places in the lists, so destroyEntry can remove it without
            // a search.
            e->movingIndex = moving.size();
            moving.push_back(e);
        }
        return e;
    }

    // Static colliders stay out of Bullet's list of collision objects, which every step walks
    // several times over (bounds, kinematic state, islands) even for objects that never move:
    // they get a broadphase proxy of their own, as the world would give them, and meet bodies
    // through it. The step sees only bodies; scenery costs nothing until something meets it.
    void enterWorld(Entry* e) {
        activityChanged = true;
        btRigidBody* rb = e->rb.get();
        if (e->kind != Kind::Static) {
            world.addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            return;
        }
        // What addRigidBody and addCollisionObject do for a static body.
        rb->setActivationState(ISLAND_SLEEPING);
        btVector3 lo, hi;
        rb->getCollisionShape()->getAabb(rb->getWorldTransform(), lo, hi);
        rb->setBroadphaseHandle(broadphase.createProxy(lo, hi, rb->getCollisionShape()->getShapeType(), rb,
                                                       btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter,
                                                       &dispatcher));
    }

    void leaveWorld(Entry* e) {
        disturbed.push_back(e->serial);
        btRigidBody* rb = e->rb.get();
        if (e->kind != Kind::Static) {
            world.removeRigidBody(rb);
            return;
        }
        if (btBroadphaseProxy* proxy = rb->getBroadphaseHandle()) {
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
            broadphase.destroyProxy(proxy, &dispatcher);
            rb->setBroadphaseHandle(nullptr);
        }
    }

    void queueMovedStatic(Entry* e) {
        // A static that moves several times between two pushes is listed once.
        if (e->queued) return;
        e->queued = true;
        movedStatics.push_back(e);
    }

    // Saves a simulated body's motion, clears the pointers components hold to the entry, takes it
    // out of the world and the lists, and frees it. The entry must not be used after this call.
    void destroyEntry(Entry* e) {
        if (e->collider && e->collider->entry_ == e) e->collider->entry_ = nullptr;
        if (e->body && e->body->entry_ == e) {
            // A simulated body keeps its motion while it is out of the world (or being rebuilt);
            // a kinematic one had only the motion its transform gave it.
            bool simulated = !(e->rb->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT);
            e->body->velocity_ = simulated ? fromBt(e->rb->getLinearVelocity()) : Vec3{};
            e->body->angularVelocity_ = simulated ? fromBt(e->rb->getAngularVelocity()) : Vec3{};
            e->body->entry_ = nullptr;
        }
        leaveWorld(e);
        if (e->kind == Kind::Static) {
            --statics;
            e->object->transform().removeWatcher(e);
            // The queue holds plain pointers, so one left behind would dangle at the next push.
            if (e->queued) std::erase(movedStatics, e);
        } else {
            std::size_t m = e->movingIndex;
            // The last entry fills the gap and learns its new place, so the order of the list is
            // not kept. When the entry is itself the last, it is written over itself and then
            // popped.
            moving[m] = moving.back();
            moving[m]->movingIndex = m;
            moving.pop_back();
        }
        std::size_t i = e->index;
        // Destroying index 1 of four moves entry 3 into slot 1 and corrects its index; the pop
        // below then frees the entry being destroyed.
        if (i + 1 != entries.size()) {
            std::swap(entries[i], entries.back());
            entries[i]->index = i;
        }
        entries.pop_back();
    }

    void refreshObject(SceneObject& obj, const Component* leaving) {
        if (!engine) engine = &obj.engine();
        auto drop = [&](const Component* c) {
            if (auto* col = dynamic_cast<const Collider*>(c)) {
                if (col->entry_) destroyEntry(col->entry_);
            } else if (auto* rb = dynamic_cast<const Rigidbody*>(c)) {
                if (rb->entry_) destroyEntry(rb->entry_);
            }
        };
        for (const auto& c : obj.components()) drop(c.get());
        if (leaving) drop(leaving);

        auto live = [&](const Component* c) { return c != leaving && c->isActiveAndEnabled() && !c->pendingRemoval(); };
        Rigidbody* body = nullptr;
        std::vector<Collider*> cols;
        for (const auto& c : obj.components()) {
            if (!live(c.get())) continue;
            if (auto* col = dynamic_cast<Collider*>(c.get())) {
                if (col->serial_ == 0) col->serial_ = nextSerial++;
                cols.push_back(col);
            } else if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && !body) {
                body = rb;
            }
        }
        if (body) {
            if (body->serial_ == 0) body->serial_ = nextSerial++;
            Collider* primary = cols.empty() ? nullptr : cols.front();
            Kind kind = !primary ? Kind::Point : body->isKinematic() ? Kind::Kinematic : Kind::Dynamic;
            Entry* e = createEntry(obj, primary, body, kind, body);
            body->entry_ = e;
            if (primary) primary->entry_ = e;
            for (std::size_t i = 1; i < cols.size(); ++i)
                cols[i]->entry_ = createEntry(obj, cols[i], nullptr, Kind::Follower, body);
        } else {
            for (Collider* col : cols) col->entry_ = createEntry(obj, col, nullptr, Kind::Static, nullptr);
        }
    }

    // Picks up colliders and bodies that went live before the world was added to the engine.
    void adopt(Engine& eng) {
        // Runs once, as later components register themselves when they are enabled.
        if (adopted) return;
        adopted = true;
        engine = &eng;
        std::vector<SceneObject*> found;
        eng.forEachObject([&](SceneObject* o) {
            for (const auto& c : o->components()) {
                auto* col = dynamic_cast<Collider*>(c.get());
                auto* rb = dynamic_cast<Rigidbody*>(c.get());
                // One component without an entry is enough to list the object, since refreshObject
                // rebuilds all of it.
                if (((col && !col->entry_) || (rb && !rb->entry_)) && c->isActiveAndEnabled()) {
                    found.push_back(o);
                    break;
                }
            }
        });
        for (SceneObject* o : found) {
            for (const auto& c : o->components())
                if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->isActiveAndEnabled() && col->serial_ == 0)
                    col->serial_ = nextSerial++;
            refreshObject(*o, nullptr);
        }
    }

    // --- The step -------------------------------------------------------------------------

    // Pushes an entry's pose when its transform moved since the last push.
    void pushPose(Entry* e) {
        btRigidBody* rb = e->rb.get();
        Transform& t = e->object->transform();
        if (t.worldVersion() == e->pushedVersion) return;
        Vec3 pos = t.position();
        Quat rot = t.rotation();
        Vec3 scale = t.lossyScale();
        if (!finite(pos) || !finite(rot)) {
            // A broken pose would poison the broadphase: keep the last good one.
            e->pushedVersion = t.worldVersion();
            e->object->engine().log().warning("physics", "ignored a non-finite pose of '" + e->object->path() + "'");
        } else if (scale != e->builtScale) {
            rescaled.emplace_back(e->object);
        } else {
            e->pushedVersion = t.worldVersion();
            if (e->kind == Kind::Static) disturbed.push_back(e->serial);
            btTransform frame = frameFor(*e, pos, rot);
            rb->setWorldTransform(frame);
            if (e->kind == Kind::Dynamic || e->kind == Kind::Point || e->kind == Kind::Static) {
                // Teleported: no swept motion between the old and the new place.
                rb->setInterpolationWorldTransform(frame);
            }
            if (e->kind == Kind::Dynamic || e->kind == Kind::Point) rb->activate(true);
            world.updateSingleAabb(rb);
        }
    }

    // Pushes poses the game changed since the last push. With `dt` > 0 (a step follows) it also
    // turns pending forces into velocity changes and notes the pre-step state of bodies.
    void syncTransforms(float dt) {
        rescaled.clear();
        // Statics that reported a move (reading their pose settles it, so the next move
        // reports again); bodies, kinematic ones and followers are checked one by one.
        pushing.clear();
        pushing.swap(movedStatics);
        for (Entry* e : pushing) {
            e->queued = false;
            pushPose(e);
        }
        for (std::size_t i = 0; i < moving.size(); ++i) {
            Entry* e = moving[i];
            btRigidBody* rb = e->rb.get();
            pushPose(e);
            if (dt <= 0) continue;
            if (Rigidbody* body = e->body; body && body->hasPending_) {
                if (e->kind != Kind::Kinematic && !body->isKinematic()) {
                    float invMass = 1.0f / body->mass();
                    Vec3 dv = (body->pendingForce_ * invMass + body->pendingAcceleration_) * dt +
                              body->pendingImpulse_ * invMass + body->pendingVelocity_;
                    if (finite(dv)) {
                        rb->setLinearVelocity(rb->getLinearVelocity() + toBt(dv));
                        rb->activate(true);
                    } else {
                        e->object->engine().log().warning("physics",
                                                          "ignored a non-finite force on '" + e->object->path() + "'");
                    }
                }
                body->pendingForce_ = body->pendingAcceleration_ = body->pendingImpulse_ = body->pendingVelocity_ =
                    Vec3{};
                body->hasPending_ = false;
            }
            if (e->dynamic) {
                e->wasActive = rb->isActive();
                e->preStepVelocity = fromBt(rb->getLinearVelocity());
            }
        }
        // A new scale needs new shapes.
        for (auto& h : rescaled)
            if (SceneObject* o = h.get()) refreshObject(*o, nullptr);
    }

    void writeBack() {
        for (std::size_t i = 0; i < moving.size(); ++i) {
            Entry* e = moving[i];
            if (e->kind != Kind::Dynamic && e->kind != Kind::Point) continue;
            btRigidBody* rb = e->rb.get();
            if (e->kind == Kind::Point) e->wasActive = true;
            // A body without a collider is in no pair, awake or asleep.
            if (e->kind == Kind::Dynamic && rb->isActive() != e->wasActive) activityChanged = true;
            if (!rb->isActive() && !e->wasActive) continue;
            const btTransform& tr = rb->getWorldTransform();
            Transform& t = e->object->transform();
            t.setPosition(fromBt(tr.getOrigin()));
            t.setRotation(fromBt(tr.getRotation()));
            // Reading the pose settles the version, so only a later move by the game counts.
            (void)t.position();
            e->pushedVersion = t.worldVersion();
        }
    }

    static Vec3 velocityOf(const Entry& e) { return e.dynamic ? e.preStepVelocity : fromBt(e.rb->getLinearVelocity()); }

    static Collision collisionFor(const Entry& self, const Entry& other, const btPersistentManifold& m,
                                  bool selfIsBody0) {
        Collision c;
        c.collider = other.collider;
        c.sceneObject = other.object;
        c.rigidbody = other.attached;
        c.relativeVelocity = velocityOf(other) - velocityOf(self);
        for (int i = 0; i < m.getNumContacts(); ++i) {
            const btManifoldPoint& p = m.getContactPoint(i);
            if (p.getDistance() >= 0) continue;
            // Bullet's normal points from body 1 towards body 0.
            Vec3 n = fromBt(p.m_normalWorldOnB);
            ContactPoint cp;
            cp.normal = selfIsBody0 ? n : -n;
            cp.point = fromBt(selfIsBody0 ? p.getPositionWorldOnB() : p.getPositionWorldOnA());
            cp.separation = p.getDistance();
            cp.thisCollider = self.collider;
            cp.otherCollider = other.collider;
            c.contacts.push_back(cp);
        }
        return c;
    }

    // Whether Bullet looked at this entry's pairs in the step just run: it skips every pair
    // whose two objects are inactive (statics always are; dynamic bodies while they sleep).
    static bool awake(const Entry& e) {
        switch (e.kind) {
        case Kind::Static:
            return false;
        case Kind::Dynamic:
            return e.wasActive;
        default:
            return true;  // kinematic bodies and followers never sleep
        }
    }

    // Touching pairs are found anew only where they can have changed: a pair of two objects
    // that Bullet left alone (both asleep or static, neither moved by the game nor out of the
    // world since) touches exactly as it did after the last step, so its manifold is not read
    // again and it is carried over as it was. Enters are the pairs touching now that did not
    // touch after the previous step, in the order of their entries.
    //
    // The pairs touching after a step are kept in two sorted lists: `settledPairs`, whose two
    // objects were both inactive then, and `livePairs`. While no body wakes or falls asleep
    // and nothing is disturbed, the settled ones stay exactly as they are and the step reads
    // only the manifolds with an active object (the quick path: settled debris on the ground
    // costs a step a look at its manifold's two objects); otherwise every pair that may have
    // changed is read and the two lists are made anew.
    void collectEvents(std::vector<Event>& out) {
        if (!activityChanged && disturbed.empty()) {
            findTouching<true>([](const Entry&, const Entry&) { return false; });
            reportEnters(out);
            livePairs.swap(current);
            return;
        }
        std::sort(disturbed.begin(), disturbed.end());
        disturbed.erase(std::unique(disturbed.begin(), disturbed.end()), disturbed.end());
        auto isDisturbed = [&](std::uint64_t serial) {
            return !disturbed.empty() && std::binary_search(disturbed.begin(), disturbed.end(), serial);
        };
        auto settled = [&](const Entry& e) { return !awake(e) && !isDisturbed(e.serial); };
        findTouching<false>([&](const Entry& a, const Entry& b) { return settled(a) && settled(b); });
        reportEnters(out);

        // The pairs touching after this step: those carried over, and those found now. An entry
        // that left the world is disturbed, so a carried pair's entries are all still there.
        auto carry = [&](const std::vector<TouchingPair>& from, std::vector<TouchingPair>& to) {
            to.clear();
            for (const TouchingPair& tp : from) {
                if (isDisturbed(tp.key.lo) || isDisturbed(tp.key.hi)) continue;
                if (awake(*tp.lo) || awake(*tp.hi)) continue;
                to.push_back(tp);
            }
        };
        carry(settledPairs, carriedSettled);
        carry(livePairs, carriedLive);
        carried.clear();
        std::merge(carriedSettled.begin(), carriedSettled.end(), carriedLive.begin(), carriedLive.end(),
                   std::back_inserter(carried), byKey);
        settledPairs.clear();
        livePairs.clear();
        auto keep = [&](const TouchingPair& tp) {
            const bool asleep = !tp.lo->rb->isActive() && !tp.hi->rb->isActive();
            (asleep ? settledPairs : livePairs).push_back(tp);
        };
        // Both sorted and without a pair in common: merged, they stay sorted.
        std::size_t c = 0;
        for (const TouchingPair& tp : current) {
            for (; c < carried.size() && byKey(carried[c], tp); ++c) keep(carried[c]);
            keep(tp);
        }
        for (; c < carried.size(); ++c) keep(carried[c]);
        disturbed.clear();
        activityChanged = false;
    }

    static bool byKey(const TouchingPair& x, const TouchingPair& y) {
        return x.key < y.key || (x.key == y.key && x.order < y.order);
    }

    // Into `current`, sorted: the touching pairs of every manifold but those `skip` leaves out
    // (and, `activeOnly`, those of two inactive objects).
    template <bool activeOnly, class Skip>
    void findTouching(Skip skip) {
        current.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (activeOnly && !m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
            const Entry* a = entryOf(m->getBody0());
            const Entry* b = entryOf(m->getBody1());
            if (!a || !b || !a->collider || !b->collider) continue;
            if (skip(*a, *b)) continue;
            const int np = m->getNumContacts();
            bool touching = false;
            for (int p = 0; p < np && !touching; ++p) touching = m->getContactPoint(p).getDistance() < 0;
            if (!touching) continue;
            const bool aLow = a->serial < b->serial;
            current.push_back({aLow ? PairKey{a->serial, b->serial} : PairKey{b->serial, a->serial}, m, aLow ? a : b,
                               aLow ? b : a, i});
        }
        // Of two manifolds of one pair, the first in Bullet's order reports.
        std::sort(current.begin(), current.end(), byKey);
        current.erase(std::unique(current.begin(), current.end(),
                                  [](const TouchingPair& x, const TouchingPair& y) { return x.key == y.key; }),
                      current.end());
    }

    void reportEnters(std::vector<Event>& out) {
        // `current` is sorted as both lists are: each search starts where the last one ended.
        auto live = livePairs.cbegin(), settled = settledPairs.cbegin();
        auto listed = [](std::vector<TouchingPair>::const_iterator& from, const std::vector<TouchingPair>& list,
                         const PairKey& k) {
            from = std::lower_bound(from, list.cend(), k,
                                    [](const TouchingPair& x, const PairKey& key) { return x.key < key; });
            return from != list.cend() && from->key == k;
        };
        for (const TouchingPair& tp : current) {
            if (listed(live, livePairs, tp.key) || listed(settled, settledPairs, tp.key)) continue;
            const Entry* lo = tp.lo;
            const Entry* hi = tp.hi;
            const bool zeroIsLow = entryOf(tp.manifold->getBody0()) == lo;
            Event ev;
            ev.trigger = lo->trigger || hi->trigger;
            ev.a = lo->collider;
            ev.b = hi->collider;
            ev.serialA = lo->serial;
            ev.serialB = hi->serial;
            if (!ev.trigger) {
                ev.forA = collisionFor(*lo, *hi, *tp.manifold, zeroIsLow);
                ev.forB = collisionFor(*hi, *lo, *tp.manifold, !zeroIsLow);
            }
            out.push_back(std::move(ev));
        }
    }

    void dispatch(Engine& eng, std::vector<Event>& sending) {
        std::vector<Handle<Behaviour>> receivers;
        for (Event& ev : sending) {
            for (int side = 0; side < 2; ++side) {
                if (!inWorld(ev.a, ev.serialA) || !inWorld(ev.b, ev.serialB)) break;
                Collider* self = side == 0 ? ev.a.get() : ev.b.get();
                SceneObject& obj = self->sceneObject();
                if (obj.pendingDestroy()) continue;
                receivers.clear();
                for (const auto& c : obj.components())
                    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled())
                        receivers.emplace_back(b);
                for (auto& h : receivers) {
                    // Every call re-checks: an earlier handler may have removed either side.
                    if (!inWorld(ev.a, ev.serialA) || !inWorld(ev.b, ev.serialB)) break;
                    Behaviour* b = h.get();
                    if (!b || !b->isActiveAndEnabled() || obj.pendingDestroy()) continue;
                    if (ev.trigger) {
                        Collider* other = side == 0 ? ev.b.get() : ev.a.get();
                        eng.guarded(b, "onTriggerEnter", [&] { b->onTriggerEnter(*other); });
                    } else {
                        const Collision& col = side == 0 ? ev.forA : ev.forB;
                        eng.guarded(b, "onContact", [&] { b->onContact(col); });
                    }
                }
            }
        }
    }

    void step(Engine& eng, float dt) {
        adopt(eng);
        syncTransforms(dt);
        // With no substeps allowed Bullet takes a single step of exactly dt, without splitting or
        // interpolating it.
        world.stepSimulation(dt, 0, dt);
        ++steps;
        // Done before the events go out, so handlers read the poses that this step produced.
        writeBack();
        events.clear();
        collectEvents(events);
        if (events.empty()) return;
        // Handlers may step nothing but may change the world; work on our own copy.
        std::vector<Event> sending;
        sending.swap(events);
        dispatch(eng, sending);
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Holds pointers to the four members above, so they must be declared before it to be built
    // first and destroyed last.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;

    Engine* engine = nullptr;
    bool adopted = false;
    Vec3 gravity{0, -9.81f, 0};
    std::array<std::uint32_t, kLayerCount> matrix{};
    std::array<std::string, kLayerCount> layerNames;
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<Entry*> moving;        // entries that are not static, the ones a step looks at
    std::vector<Entry*> movedStatics;  // statics whose transforms moved since the last push
    std::vector<Entry*> pushing;
    std::size_t statics = 0;
    std::uint64_t nextSerial = 1;
    std::uint64_t steps = 0;
    std::vector<TouchingPair> current;
    std::vector<TouchingPair> settledPairs;
    std::vector<TouchingPair> livePairs;
    std::vector<TouchingPair> carried, carriedSettled, carriedLive;
    // A body woke or fell asleep, or joined the world, since the pairs were last sorted.
    bool activityChanged = true;
    // Serials of entries whose pairs a step must look at anew though Bullet may have left them
    // alone: statics the game moved, entries that left the world.
    std::vector<std::uint64_t> disturbed;
    std::vector<Event> events;
    // An object is listed once for each of its entries that noticed the new scale. Handles to
    // objects stay usable when the first rebuild replaces those entries.
    std::vector<Handle<SceneObject>> rescaled;
};

void physics_detail::Entry::worldPoseChanged(Transform&) {
    impl->queueMovedStatic(this);
}

// --- PhysicsWorld -------------------------------------------------------------------------

void PhysicsWorld::setLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) return;
    impl_->layerNames[static_cast<std::size_t>(layer)] = std::string(name);
}

int PhysicsWorld::layerNamed(std::string_view name) const {
    // Layers that have no name would match an empty one, so it is refused before the search.
    if (name.empty()) return -1;
    for (int l = 0; l < kLayerCount; ++l)
        if (impl_->layerNames[static_cast<std::size_t>(l)] == name) return l;
    return -1;
}

std::string_view PhysicsWorld::layerName(int layer) const {
    if (layer < 0 || layer >= kLayerCount) return {};
    // The view points into the stored name and does not outlive the next setLayerName for this
    // layer.
    return impl_->layerNames[static_cast<std::size_t>(layer)];
}

PhysicsWorld::PhysicsWorld() : System(SystemSlot::Physics), impl_(std::make_unique<Impl>()) {}
PhysicsWorld::PhysicsWorld(Engine& engine) : PhysicsWorld() {
    impl_->engine = &engine;
}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(toBt(g));
    for (auto& e : impl_->entries)
        if (e->dynamic) e->rb->activate(true);
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    // Nothing changed, so the costly round through the broadphase is spared.
    if (impl_->collide(a, b) == collide) return;
    impl_->setCollide(a, b, collide);
    // Cached pairs were admitted under the old matrix: every object enters the broadphase anew.
    for (auto& e : impl_->entries) {
        btRigidBody* rb = e->rb.get();
        // The Bullet body itself stays, and with it the velocity. The remembered pairs stay too,
        // so objects still touching afterwards do not report again.
        impl_->leaveWorld(e.get());
        impl_->enterWorld(e.get());
        if (e->body && !e->body->useGravity() && e->dynamic) rb->setGravity(btVector3(0, 0, 0));
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    return impl_->collide(a, b);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                                   bool includeTriggers) {
    if (impl_->engine) impl_->adopt(*impl_->engine);
    impl_->syncTransforms(0);
    struct Gather : btBroadphaseAabbCallback {
        std::vector<Entry*> found;
        bool process(const btBroadphaseProxy* p) override {
            if (Entry* e = entryOf(static_cast<const btCollisionObject*>(p->m_clientObject))) found.push_back(e);
            return true;
        }
    } gather;
    btVector3 r(radius, radius, radius);
    impl_->broadphase.aabbTest(toBt(center) - r, toBt(center) + r, gather);
    std::vector<Collider*> out;
    for (Entry* e : gather.found) {
        Collider* c = e->collider;
        if (!c || !c->isActiveAndEnabled()) continue;
        if (!(layerMask & PhysicsWorld::layerMask(e->layer))) continue;
        if (e->trigger && !includeTriggers) continue;
        if (c->overlapsSphere(center, radius)) out.push_back(c);
    }
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->entryOrder() < b->entryOrder(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, std::uint32_t layerMask,
                           bool includeTriggers) {
    Vec3 dir = direction.normalized();
    // The negated comparison turns away NaN along with zero and negative distances.
    if (dir == Vec3{} || !(maxDistance > 0)) return false;
    if (impl_->engine) impl_->adopt(*impl_->engine);
    impl_->syncTransforms(0);
    btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    struct Closest : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        std::uint32_t mask = kAllLayers;
        bool triggers = false;
        // Takes the place of Bullet's own group test, so the mask refers to the engine's layers.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Entry* e = entryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            if (!e || !e->collider || !e->collider->isActiveAndEnabled()) return false;
            if (!(mask & PhysicsWorld::layerMask(e->layer))) return false;
            return triggers || !e->trigger;
        }
    } cb(from, to);
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    // The ray goes through the broadphase, so it also finds the statics that are missing from the
    // world's object list.
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    const Entry* e = entryOf(cb.m_collisionObject);
    hit.collider = e->collider;
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld).normalized();
    // The fraction is measured along a ray of maxDistance: 0.25 of 40 is 10.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

std::size_t PhysicsWorld::bodyCount() const {
    return static_cast<std::size_t>(impl_->world.getNumCollisionObjects()) + impl_->statics;
}
std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

void PhysicsWorld::fixedStep(Engine& engine, float dt) {
    impl_->step(engine, dt);
}

void PhysicsWorld::refreshObject(SceneObject& obj, const Component* leaving) {
    impl_->refreshObject(obj, leaving);
}

void PhysicsWorld::colliderEntering(Collider& c) {
    c.serial_ = impl_->nextSerial++;
}

void PhysicsWorld::bodyChanged(Rigidbody& rb) {
    if (rb.entry_) {
        // Taken out first, because the rebuild destroys the entry it is read from.
        SceneObject& obj = *rb.entry_->object;
        impl_->refreshObject(obj, nullptr);
    }
}

void PhysicsWorld::wake(Rigidbody& rb) {
    if (Entry* e = rb.entry_) e->rb->activate(true);
}

Vec3 PhysicsWorld::bodyVelocity(const Rigidbody& rb) const {
    const Entry* e = rb.entry_;
    // Outside the world the component holds the velocity, either saved by destroyEntry or waiting
    // for the next entry.
    return e ? fromBt(e->rb->getLinearVelocity()) : rb.velocity_;
}

Vec3 PhysicsWorld::bodyAngularVelocity(const Rigidbody& rb) const {
    const Entry* e = rb.entry_;
    return e ? fromBt(e->rb->getAngularVelocity()) : rb.angularVelocity_;
}

void PhysicsWorld::setBodyVelocity(Rigidbody& rb, Vec3 v) {
    Entry* e = rb.entry_;
    // A kinematic body's velocity follows from its transform, so it cannot be set here; without an
    // entry the call changes nothing.
    if (!e || e->kind == Kind::Kinematic || !finite(v)) return;
    e->rb->setLinearVelocity(toBt(v));
    // A sleeping body is not moved by the step, so a new velocity would have no effect until it
    // wakes.
    e->rb->activate(true);
}

void PhysicsWorld::setBodyAngularVelocity(Rigidbody& rb, Vec3 w) {
    Entry* e = rb.entry_;
    if (!e || e->kind == Kind::Kinematic || rb.freezeRotation() || !finite(w)) return;
    e->rb->setAngularVelocity(toBt(w));
    e->rb->activate(true);
}

bool PhysicsWorld::bodySleeping(const Rigidbody& rb) const {
    const Entry* e = rb.entry_;
    // Only a dynamic entry can count as sleeping; kinematic bodies, those without a collider and
    // those outside the world give false.
    return e && e->dynamic && !e->rb->isActive();
}

}  // namespace platform
