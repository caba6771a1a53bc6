#pragma once
// The background of the result screen: the played stage's, or any of eight once the ending
// has been seen.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ResultBackImage : public platform::Behaviour {
public:
    std::string className() const override { return "ResultBackImage"; }
    void start() override;

    // The picture of number k (1..8); empty outside.
    const std::string& Picture(int k) const;

    // --- Fields (scene data) -----------------------------------------------------------------
    // image .. image6: the backgrounds of stages 1..6; image7, image8: two more.
    std::string image, image2, image3, image4, image5, image6, image7, image8;
};

}  // namespace game
