#pragma once
// The heroine's speech picture on the home screen. The pair of phrases (hers and the
// pitcher's) stays from visit to visit until the home screen starts after a multiple of four
// visits to the profile: then "watch" starts again from 0 and a new pair is drawn.
#include <array>
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class StoredSettings;

class WordBatter : public platform::Behaviour {
public:
    static constexpr int kWords = 20;

    std::string className() const override { return "WordBatter"; }
    void start() override;

    // Shows picture k (1..20) on the image of its own object; any other k changes nothing.
    static void ShowWord(platform::SceneObject& on, const std::array<std::string, kWords>& pictures, int k);

    // The twenty pictures, `image` to `image20`: picture k for word number k.
    std::array<std::string, kWords> images;
};

}  // namespace game
