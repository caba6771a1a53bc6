#pragma once
// Press feedback of a button: it shrinks a little while the pointer holds it down.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/ui/Vec2.h"

namespace game {

class DownBUtton : public platform::Behaviour {
public:
    static constexpr platform::Vec2 kPressedSize{228, 50};
    static constexpr platform::Vec2 kRestSize{235, 58};

    std::string className() const override { return "DownBUtton"; }
    void OnPushDown();
    void OnPushUp();
    void OnPointerExit();

private:
    void setSize(platform::Vec2 size);
};

}  // namespace game
