#include "game/special/NameCaptions.h"

#include "platform/engine/Engine.h"

namespace game {

void NameCaptions::Find(const platform::Engine& engine) {
    platform::Handle<platform::Label>* slots[] = {&nameText,    &nameText_2, &nameText2,
                                                  &nameText2_2, &nameText3,  &nameText3_2};
    for (std::size_t i = 0; i < kPaths.size(); ++i) *slots[i] = engine.findComponent<platform::Label>(kPaths[i]);
}

void NameCaptions::Step(float t, float dt, float thirdPairRate, float& num) {
    struct Window {
        float from, to;
        platform::Handle<platform::Label>*first, *second;
        float rate;  // + fades in, - fades out
    };
    const Window windows[] = {
        {0, 2, &nameText, &nameText_2, kRate},
        {4, 6, &nameText, &nameText_2, -kRate},
        {7, 9, &nameText2, &nameText2_2, kRate},
        {12, 15, &nameText2, &nameText2_2, -kRate},
        {16, 18, &nameText3, &nameText3_2, thirdPairRate},
        {21, 24, &nameText3, &nameText3_2, -kRate},
    };
    for (const Window& w : windows) {
        // The first window has no lower end: the captions may start fading in at once.
        const bool inside = (w.from == 0 ? t < w.to : t > w.from && t < w.to);
        if (!inside) continue;
        // Drawn with the opacity before this frame's step.
        float drawn = num;
        if (w.rate > 0 && num < 1) num += w.rate * dt;
        if (w.rate < 0) {
            const float step = -w.rate * dt;
            if (num > 0) num -= step;
            // A fade-out that has come to within a step of nothing ends at nothing: the last
            // step would otherwise leave the pair faintly over what the credits show next.
            if (num < 1.5f * step) drawn = 0;
        }
        for (auto* label : {w.first, w.second})
            if (*label) (*label)->setColor({1, 1, 1, drawn});
        return;
    }
}

}  // namespace game
