#include "platform/render/MeshRenderer.h"

namespace platform {

const char* primitiveName(Primitive p) {
    switch (p) {
    case Primitive::Box: return "Box";
    case Primitive::Sphere: return "Sphere";
    case Primitive::Capsule: return "Capsule";
    case Primitive::Cylinder: return "Cylinder";
    case Primitive::Cone: return "Cone";
    case Primitive::Plane: return "Plane";
    }
    return "?";
}

} // namespace platform
