/*
 * Fades a label down and up, `flag` being true on the way down; each way takes about 1.17 s (0.7 /
 * 0.6).
 */
#include "game/settings/TextFlash.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"

namespace game {

void TextFlash::start() {
    text = sceneObject().getComponent<platform::Label>();
    flag = true;
    num = 1;
}

void TextFlash::update() {
    const float step = kRate * engine().deltaTime();
    if (num > kLow && flag) {
        if (text) text->setColor({1, 1, 1, num});
        num -= step;
    } else {
        // At the low end the block below starts the rise in the same frame.
        flag = false;
    }
    if (num < 1 && !flag) {
        if (text) text->setColor({1, 1, 1, num});
        num += step;
    } else {
        flag = true;
    }
}

}  // namespace game
