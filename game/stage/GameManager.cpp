#include "game/stage/GameManager.h"

namespace game {

platform::StaticField<int> GameManager::homerunNum{"GameManager", "homerunNum", 0};
platform::StaticField<int> GameManager::highDistance{"GameManager", "highDistance", 0};
platform::StaticField<int> GameManager::crushNum{"GameManager", "crushNum", 0};
platform::StaticField<int> GameManager::targetNum{"GameManager", "targetNum", 0};
platform::StaticField<int> GameManager::point{"GameManager", "point", 0};
platform::StaticField<int> GameManager::hat{"GameManager", "hat", 0};
platform::StaticField<int> GameManager::cloth{"GameManager", "cloth", 0};

int32_t GameManager::Point(int32_t h, int32_t r, int32_t c, int32_t t, int32_t w) {
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    // Integer division of the crush rate; INT_MIN / -1 would trap, so it wraps like the rest.
    int32_t rate = 0;
    if (t != 0) rate = (t == -1) ? static_cast<int32_t>(0u - u(c)) : c / t;
    uint32_t sum = u(h) * 10u + u(r) * 1000u + u(c) * u(w);
    return static_cast<int32_t>(sum * (u(rate) + 1u));
}

int32_t GameManager::TimeOutWeight(int32_t stageNum) { return (stageNum == 5 || stageNum == 6) ? 500 : 100; }

} // namespace game
