#pragma once
// A named facial expression of an avatar ("Joy", "Blink", the mouth shape "A"), made like a
// blend shape: for each face part it moves, the offset that part takes at full weight. The
// parts are scene objects below the avatar (the eyes, brows and mouth pieces of a face built
// from primitives), so the renderer shows an expression by drawing the parts where it put them.
//
//   ExpressionClip joy{"Joy", {{"LeftEye", {0, 0.01f, 0}, {}, {0, -0.7f, 0}},
//                              {"Mouth", {}, {}, {0.3f, 0, 0}}}};
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace platform {

struct ExpressionBinding {
    // A path below the avatar ("Root/J_Bip_C_Hips/.../LeftEye"), or a bare name found
    // anywhere below it ("LeftEye").
    std::string part;
    // Added to the part's rest pose at weight 1, and in proportion below it: local position,
    // local Euler angles (degrees), and scale as a fraction of the rest scale (-0.7: 30 % of
    // its rest height left at full weight).
    Vec3 position{};
    Vec3 euler{};
    Vec3 scale{};
};

struct ExpressionClip {
    std::string name;
    std::vector<ExpressionBinding> bindings;
};

}  // namespace platform
