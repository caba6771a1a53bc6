#pragma once
// One thing an input source saw during a frame, in the order it happened.
#include <string>

#include "platform/input/Key.h"
#include "platform/ui/Vec2.h"

namespace platform {

struct InputEvent {
    enum class Kind {
        PointerDown,  // position, button (0 primary, 1 secondary)
        PointerUp,    // position, button
        PointerMove,  // position
        KeyDown,      // key
        KeyUp,        // key
        Text,         // text typed (UTF-8)
        Stick,        // position holds the stick's horizontal and vertical values
    };
    Kind kind = Kind::PointerMove;
    Vec2 position;
    int button = 0;
    Key key = Key::Back;
    std::string text;

    static InputEvent pointerDown(Vec2 p, int button = 0) { return {Kind::PointerDown, p, button, Key::Back, {}}; }
    static InputEvent pointerUp(Vec2 p, int button = 0) { return {Kind::PointerUp, p, button, Key::Back, {}}; }
    static InputEvent pointerMove(Vec2 p) { return {Kind::PointerMove, p, 0, Key::Back, {}}; }
    static InputEvent keyDown(Key k) { return {Kind::KeyDown, {}, 0, k, {}}; }
    static InputEvent keyUp(Key k) { return {Kind::KeyUp, {}, 0, k, {}}; }
    static InputEvent typed(std::string t) { return {Kind::Text, {}, 0, Key::Back, std::move(t)}; }
    static InputEvent stick(float h, float v) { return {Kind::Stick, {h, v}, 0, Key::Back, {}}; }
};

}  // namespace platform
