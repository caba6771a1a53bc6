#pragma once
// The pitcher's speech picture on the home screen: the stored "pitcherword" (see WordBatter,
// which draws the pair anew).
#include <array>
#include <string>

#include "game/home/WordBatter.h"
#include "platform/engine/Behaviour.h"

namespace game {

class WordPitcher : public platform::Behaviour {
public:
    std::string className() const override { return "WordPitcher"; }
    void start() override;

    std::array<std::string, WordBatter::kWords> images;
};

}  // namespace game
