#pragma once
// Named float channels that animation clips may key besides bone transforms: the weights of a
// renderer's blend shapes, for instance ("Joy" from 0 to 100). A component that owns such
// values implements this next to Component; the animator looks the channels up by name on
// the object a track points at when it binds, and writes them every frame it plays.
#include <string_view>

namespace platform {

class AnimatedValues {
public:
    virtual ~AnimatedValues() = default;
    // Index of the named channel, or -1 when this component has none by that name.
    virtual int animatedChannel(std::string_view name) const = 0;
    virtual float animatedValue(int channel) const = 0;
    virtual void setAnimatedValue(int channel, float value) = 0;
};

}  // namespace platform
