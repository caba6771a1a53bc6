#pragma once
// The full credits "EndRoll2", after the ending: the three pairs of name captions
// (NameCaptions), then from 25 s the credits panel "Canvas/Panel" scrolls up at 150 canvas units
// a second to y 11000. There the thank-you caption fades in and, 13 s later, out; 20 s after the
// panel stopped the warning fades in, in Japanese (white) and English (red), and stays until
// 200 s; at 208 s the character picture fades in and stays. The credits do not leave by
// themselves: the return button asks them to (`endFlag`), and they fade the picture out at 0.5
// a second, remove the ending music (which survives loads, and must not follow the player
// home) and open the home screen. On Android the back key quits.
//
// Scene: on an object of "EndRoll2", with the six "Canvas/NameText..." labels, the panel,
// "Canvas/ThankYouText", "Canvas/WarningJPText", "Canvas/WarningText", the picture
// "Canvas/CharaImage" (fully transparent as built), the return button and the music "BGM".
#include <string>

#include "game/special/NameCaptions.h"
#include "game/state/CreditsFlags.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace game {

class EndRoll2 : public platform::Behaviour, public CreditsFlags {
public:
    static constexpr float kThirdPairRate = 0.5f;
    static constexpr float kRate = 0.5f;            // opacity per second
    static constexpr float kScrollAfter = 25;       // seconds
    static constexpr float kScrollPerSecond = 150;  // canvas units
    static constexpr float kPanelEnd = 11000;
    // The thank-you and the warning, on the clock that starts when the panel has stopped.
    static constexpr float kThanksInEnd = 2, kThanksOutFrom = 13, kThanksOutEnd = 15;
    static constexpr float kWarningInFrom = 20, kWarningInEnd = 22;
    // The warning leaves and the picture comes, on the credits' own clock.
    static constexpr float kWarningOutFrom = 200, kWarningOutEnd = 202;
    static constexpr float kPictureFrom = 208, kPictureEnd = 210;
    static constexpr float kLogEvery = 1000;
    // The English warning's red, light enough to read on the night sky.
    static constexpr platform::Color kRed{1, 0.25f, 0.25f, 1};

    std::string className() const override { return "EndRoll2"; }
    void start() override;
    void update() override;

    NameCaptions captions;
    platform::Handle<platform::RectTransform> rect;
    platform::Handle<platform::Label> thankyouText;
    platform::Handle<platform::Label> warningjpText;
    platform::Handle<platform::Label> warningText;
    platform::Handle<platform::Image> charaImage;
    platform::Handle<platform::AudioSource> ad;
    float num = 0;
    float num3 = 0;
    float time = 0;
    float time3 = 0;

private:
    void warnings(float opacity);
    void leave();
    bool gone_ = false;
    float logged_ = -1;
};

}  // namespace game
