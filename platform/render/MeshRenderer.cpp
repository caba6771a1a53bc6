#include "platform/render/MeshRenderer.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

std::uint32_t MeshRenderer::nextVariant() {
    // Only ever read by the drawing: a plain count is enough, and it never touches the game's
    // random numbers.
    static std::uint32_t made = 0;
    return made++;
}

void MeshRenderer::onEnable() {
    if (auto* model = engine().system<RenderRegistry>()) model->add(*this);
}

void MeshRenderer::onDisable() {
    if (auto* model = engine().system<RenderRegistry>()) model->remove(*this);
}

const char* primitiveName(Primitive p) {
    switch (p) {
    case Primitive::Box:
        return "Box";
    case Primitive::Sphere:
        return "Sphere";
    case Primitive::Capsule:
        return "Capsule";
    case Primitive::Cylinder:
        return "Cylinder";
    case Primitive::Cone:
        return "Cone";
    case Primitive::Plane:
        return "Plane";
    case Primitive::Prism:
        return "Prism";
    }
    return "?";
}

}  // namespace platform
