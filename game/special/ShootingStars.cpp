#include "game/special/ShootingStars.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game {

namespace {

// A fixed sequence in [0, 1).
float hash(int i) {
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u + 0x9e3779b9u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<float>(x & 0xffffff) / 16777216.0f;
}

}  // namespace

float ShootingStars::GapAfter(int n) {
    return kGapSeconds + kGapSpread * hash(n * 3);
}

float ShootingStars::StartOf(int n) {
    float t = kFirstStart;
    for (int i = 0; i < n; ++i) t += GapAfter(i);
    return t;
}

platform::Vec2 ShootingStars::PlaceOf(int n) {
    // From the right half of the upper sky, so the whole crossing stays on the screen.
    return {640 + 380 * hash(n * 3 + 1), 1150 + 650 * hash(n * 3 + 2)};
}

void ShootingStars::update() {
    time_ += engine().deltaTime();
    // The oldest streak that may still be crossing; those before it are gone.
    while (firstStart_ + kSeconds <= time_) firstStart_ += GapAfter(first_++);
    std::array<bool, kStreaks> shown{};
    float start = firstStart_;
    for (int n = first_; start <= time_; start += GapAfter(n++)) {
        const float t = (time_ - start) / kSeconds;
        const int slot = n % kStreaks;  // streaks never outnumber the images: each lasts less than a gap
        platform::SceneObject* o = sceneObject().child("Streak" + std::to_string(slot));
        auto* img = o ? o->getComponent<platform::Image>() : nullptr;
        if (!img || t >= 1) continue;
        if (auto* rt = o->getComponent<platform::RectTransform>())
            rt->setAnchoredPosition(PlaceOf(n) + kDirection * (kDistance * t));
        // In quickly, out slowly, as a meteor burns up.
        img->setColor({1, 1, 1, std::clamp(std::min({t / 0.15f, (1 - t) / 0.45f}), 0.0f, 1.0f)});
        img->setEnabled(true);
        shown[static_cast<std::size_t>(slot)] = true;
    }
    for (int slot = 0; slot < kStreaks; ++slot)
        if (!shown[static_cast<std::size_t>(slot)])
            if (platform::SceneObject* o = sceneObject().child("Streak" + std::to_string(slot)))
                if (auto* img = o->getComponent<platform::Image>()) img->setEnabled(false);
}

}  // namespace game
