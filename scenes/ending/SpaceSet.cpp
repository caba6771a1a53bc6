#include "scenes/ending/SpaceSet.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshRenderer.h"
#include "scenes/pictures/PictureKit.h"

namespace scenes {

using pictures::hash;
using platform::Color;
using platform::Vec3;

void starShell(platform::Engine& e, Vec3 centre, float radius, int count, int seed, platform::SceneObject* parent) {
    platform::SceneObject* shell = e.createObject("Stars", parent);
    shell->transform().setPosition(centre);
    for (int i = 0; i < count; ++i) {
        // Even over the sphere: a uniform height and a uniform turn about it.
        const float z = hash(seed + i * 4) * 2 - 1, a = hash(seed + i * 4 + 1) * 2 * platform::kPi;
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        const Vec3 at{r * std::cos(a) * radius, z * radius, r * std::sin(a) * radius};
        const float tint = hash(seed + i * 4 + 2);
        // Over-bright, so the shading leaves them bright on their unlit side too: a star has none.
        const Color c = tint > 0.92f   ? Color{2.4f, 2.9f, 3.4f, 1}
                        : tint > 0.85f ? Color{3.4f, 3.0f, 2.0f, 1}
                                       : Color{3.4f, 3.4f, 3.4f, 1};
        const float size = radius * (0.006f + 0.007f * hash(seed + i * 4 + 3));
        platform::SceneObject* star = e.createObject("Star", shell);
        star->transform().setLocalPosition(at);
        star->transform().setLocalScale({size, size, size});
        star->addComponent<platform::MeshRenderer>(platform::Primitive::Sphere, c);
    }
}

}  // namespace scenes
