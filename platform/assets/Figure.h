#pragma once
// Figures: characters and props made as glTF 2.0 binaries (assets/characters/*.glb, made by
// tools/characters/), loaded by name like every other resource.
//
// A figure is its nodes (bones, drawn parts, markers) with their names and rest poses, and the
// meshes some of them carry. Creating it makes a scene object for every node, named as in the
// file, so the game's clips (which key bones by path) and finds (a hat under "J_Bip_C_Head", a
// uniform under "Humanoid") work on it as on any hierarchy; a mesh becomes a SkinnedMesh on its
// node's object, bound to the objects of its joints.
//
// The file is right-handed, our world left-handed (x to the right, y up, z ahead): a figure is
// read mirrored in x, so its +z stays ahead and its right stays right. Bones come in without a
// rest turn of their own (the game's clips set their rotations outright) and each at its place
// in the figure on a tenth-of-a-millimetre grid, as the generator put them (so a bone the
// game's rules hang on, the bat's hand, sits exactly where the rules have it); the meshes' binds
// are computed for that rest pose.
//
// The files are embedded in the game at build time (assets/CMakeLists.txt), so a run needs no
// path to find them; fromMemory reads any other. A damaged file, or a name that is not there,
// is an error naming the file, never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/SkinnedMesh.h"

namespace platform {

class Engine;
class SceneObject;

struct FigureNode {
    std::string name;
    int parent = -1;  // index into the figure's nodes, always before this one; -1 for a root
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    bool joint = false;  // a bone of a skin
    int mesh = -1;       // index into the figure's meshes
    // For a mesh: the nodes its joints are, by the mesh's joint index.
    std::vector<int> joints;
};

class Figure {
public:
    // Reads a glTF binary; `file` names it in errors. Null with `error` set when it cannot be
    // read (not glTF, damaged, or beyond what the renderer takes: more than 32 joints or 12
    // materials in one mesh).
    static std::shared_ptr<const Figure> fromMemory(const std::uint8_t* bytes, std::size_t size,
                                                    const std::string& file, std::string& error);

    const std::string& file() const { return file_; }
    const std::vector<FigureNode>& nodes() const { return nodes_; }
    const std::vector<std::shared_ptr<const SkinnedMeshData>>& meshes() const { return meshes_; }
    // Index of the first node of that name, or -1.
    int findNode(std::string_view name) const;
    // The node's path from the figure's root ("Root/J_Bip_C_Hips"), the root itself excluded.
    std::string pathOf(int node) const;
    std::size_t triangleCount() const;

    // Makes the figure's objects under `parent` and returns the object of its root node (a
    // file with several roots gets one holder object named after the file).
    SceneObject* instantiate(Engine& engine, SceneObject* parent = nullptr) const;

private:
    std::string file_;
    std::vector<FigureNode> nodes_;
    std::vector<std::shared_ptr<const SkinnedMeshData>> meshes_;
};

// The figures the game carries, by name ("heroine" is assets/characters/heroine.glb). Each is
// read once per process.
class Figures {
public:
    // Null with `error` naming the file when it is not embedded or cannot be read.
    static std::shared_ptr<const Figure> load(std::string_view name, std::string& error);
    // Makes the named figure under `parent`; when it cannot be had, logs why ("assets") and
    // returns an empty object of that name instead, so a scene still builds.
    static SceneObject* create(Engine& engine, std::string_view name, SceneObject* parent = nullptr);
    // Every figure the game carries.
    static std::vector<std::string> names();
};

}  // namespace platform
