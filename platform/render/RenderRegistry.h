#pragma once
// What there is to draw: the live cameras, mesh renderers, line renderers, particle emitters
// and skinned meshes of an engine. Each joins when it goes live (enabled, on an object active in the
// hierarchy) and leaves when it stops being live or is destroyed, the way colliders enter and
// leave the physics world, so the renderer never searches the scene for them. Drawables that
// went live before the registry was added are adopted when it is made.
//
// Every list is in hierarchy order (roots in creation order, depth first; several drawables
// of one object in the order they were attached): the renderer draws instances in that order,
// which settles how see-through shapes cover one another. A list is sorted again only after
// the set changed or an object moved to another parent.
//
// No GL here: headless engines keep the model (nothing reads it), a window's renderer reads
// it in the draw step.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/System.h"

namespace platform {

class Camera;
class Component;
class Engine;
class LineRenderer;
class MeshRenderer;
class ParticleEmitter;
class SceneObject;
class SkinnedMesh;

class RenderRegistry : public System {
public:
    explicit RenderRegistry(Engine& engine);
    ~RenderRegistry() override;

    // The live ones, in hierarchy order. Which of them show this frame (a mesh's opacity, a
    // line's points, an effect's time) is the renderer's to judge.
    const std::vector<Camera*>& cameras();
    const std::vector<MeshRenderer*>& meshes();
    const std::vector<LineRenderer*>& lines();
    const std::vector<ParticleEmitter*>& particles();
    const std::vector<SkinnedMesh*>& skinnedMeshes();

    // Used by the drawables as they go live and stop being live.
    void add(Camera& c);
    void add(MeshRenderer& m);
    void add(LineRenderer& l);
    void add(ParticleEmitter& p);
    void add(SkinnedMesh& s);
    void remove(Camera& c);
    void remove(MeshRenderer& m);
    void remove(LineRenderer& l);
    void remove(ParticleEmitter& p);
    void remove(SkinnedMesh& s);

    // Times the lists were put into hierarchy order (for tests).
    std::uint64_t sorts() const { return sorts_; }

private:
    // One kind of drawable. A leaving drawable leaves a hole, so the order of the rest holds;
    // holes are closed when the list is next read.
    template <class T>
    struct List {
        std::vector<T*> items;
        std::size_t holes = 0;
    };
    template <class T>
    void join(List<T>& list, T& item);
    template <class T>
    void leave(List<T>& list, T& item);
    template <class T>
    const std::vector<T*>& ordered(List<T>& list);
    void sortAll();

    Engine& engine_;
    List<Camera> cameras_;
    List<MeshRenderer> meshes_;
    List<LineRenderer> lines_;
    List<ParticleEmitter> particles_;
    List<SkinnedMesh> skinned_;
    bool joined_ = false;  // something joined since the last sort
    std::uint64_t hierarchySeen_ = 0;
    std::uint64_t sorts_ = 0;
    // Kept between sorts so their storage is reused.
    std::unordered_map<const SceneObject*, std::size_t> ordinals_;
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, void*>> keys_;
};

}  // namespace platform
