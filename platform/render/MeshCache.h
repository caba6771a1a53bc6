#pragma once
// The primitive shapes on the GPU, one vertex and index buffer each, built once per context.
// Sizes follow the usual engine primitives, so a transform's scale reads the same:
// Box 1 x 1 x 1; Sphere diameter 1; Capsule and Cylinder diameter 1, height 2; Cone base
// diameter 1 at y = -0.5, tip at y = +0.5; Plane 10 x 10 in x-z facing +y; Prism, a gable roof in the unit box (ridge
// along x at the top). All are centred on the origin. After the primitives come the chunks of
// rubble (kRubbleShapes of them, rubbleShape(i)): broken, faceted lumps about the unit box's size.
//
// Each shape has a vertex array whose attributes 0 (position) and 1 (normal) come from the
// shape; attributes 2..7 (model matrix columns, colour, surface style) are per instance, pointed at the
// instance buffer by the caller before each draw.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace platform {

struct MeshData {
    std::vector<float> vertices;  // x, y, z, nx, ny, nz
    std::vector<std::uint16_t> indices;

    // Every triangle is wound counter-clockwise round its outward normal (by the right-hand
    // rule), so the renderer can cull the faces turned away from the eye.
    static MeshData build(Primitive p);
    // The rubble chunk `variant` (0 to MeshCache::kRubbleShapes - 1).
    static MeshData rubble(int variant);
    // The coarse sphere (0) or capsule (1): the same shape with fewer vertices.
    static MeshData coarse(int shape);
    // The same again with fewer still, for those a few pixels across.
    static MeshData tiny(int shape);
    // A flat disc of diameter 1 in the x-y plane, facing -z: a glowing sphere turned to the
    // eye (a glow is one flat colour, so its sphere and this disc draw the same picture).
    static MeshData disc();
};

class MeshCache {
public:
    static constexpr int kPrimitiveCount = 7;
    static constexpr int kRubbleShapes = 4;
    // Every shape on the GPU: the primitives by index(), then the rubble chunks, then the
    // coarse sphere and capsule, the tiny ones (shapeFor()) and the glow's disc.
    static constexpr int kCoarse = kPrimitiveCount + kRubbleShapes;
    static constexpr int kTiny = kCoarse + 2;
    static constexpr int kDisc = kTiny + 2;
    static constexpr int kShapeCount = kDisc + 1;
    // Below these many pixels across, a sphere or capsule is drawn coarse, below the second
    // tiny: their facets stay under about a pixel from the true outline.
    static constexpr float kCoarseBelowPixels = 48;
    static constexpr float kTinyBelowPixels = 14;

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // Needs a current GL context; idempotent.
    void create();
    void destroy();

    unsigned vertexArray(Primitive p) const { return shapes_[index(p)].vao; }
    int indexCount(Primitive p) const { return shapes_[index(p)].count; }
    unsigned vertexArray(int shape) const { return shapes_[static_cast<std::size_t>(shape)].vao; }
    int indexCount(int shape) const { return shapes_[static_cast<std::size_t>(shape)].count; }

    static int index(Primitive p) { return static_cast<int>(p); }
    static int rubbleShape(std::uint32_t variant) {
        return kPrimitiveCount + static_cast<int>(variant % kRubbleShapes);
    }
    // The coarse stand-in for a sphere or capsule drawn small (the shape itself otherwise).
    static int coarseShape(int shape) {
        if (shape == index(Primitive::Sphere)) return kCoarse;
        if (shape == index(Primitive::Capsule)) return kCoarse + 1;
        return shape;
    }
    // What to draw for `shape` when it is `pixelsAcross` wide where it is drawn (the screen, or
    // the shadow map's texels): a round shape's fewer vertices the smaller it is, every other
    // shape as it is. Level of detail: a software rasteriser pays for every vertex.
    static int shapeFor(int shape, float pixelsAcross) {
        if (shape != index(Primitive::Sphere) && shape != index(Primitive::Capsule)) return shape;
        if (pixelsAcross >= kCoarseBelowPixels) return shape;
        const int round = shape == index(Primitive::Sphere) ? 0 : 1;
        return (pixelsAcross >= kTinyBelowPixels ? kCoarse : kTiny) + round;
    }

private:
    struct Shape {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };
    std::array<Shape, kShapeCount> shapes_{};
    bool created_ = false;
};

}  // namespace platform
