// The looks of buttons, panels, sliders and switches. Pictures meant to be tinted by their
// image colour are drawn in light greys so the tint keeps its hue.
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/PictureRegistry.h"
#include "scenes/pictures/PictureKit.h"

namespace {

using platform::Color;
using platform::kPi;
using platform::PictureCanvas;
using platform::PictureRegistration;
using platform::Vec2;
using namespace scenes::pictures;

// --- Controls: light greys, tinted by their image colour --------------------------------------

const PictureRegistration kButton("Button", 256, 64, [](PictureCanvas& c) {
    c.rect(0, 2, 256, 62, rgb(0x9aa0ab), 18);
    c.rect(0, 0, 256, 58, rgb(0xffffff), 18);
    c.rect(4, 30, 248, 26, rgb(0xc9ccd3), 14);
    c.rect(10, 4, 236, 18, rgb(0xffffff, 0.8f), 10);
});

const PictureRegistration kButtonBase("ButtonBase", 310, 75, [](PictureCanvas& c) {
    c.rect(0, 4, 310, 71, rgb(0x8e95a3), 22);
    c.rect(0, 0, 310, 68, rgb(0xf2f3f8), 22);
    c.rect(5, 36, 300, 28, rgb(0xb9bfcc), 16);
    c.rect(12, 5, 286, 20, rgb(0xffffff, 0.85f), 12);
});

void arrow(PictureCanvas& c, bool left) {
    c.rect(0, 3, 70, 117, rgb(0x8e95a3), 18);
    c.rect(0, 0, 70, 114, rgb(0xf2f3f8), 18);
    const float tip = left ? 16 : 54, back = left ? 50 : 20;
    c.polygon({{back, 28}, {tip, 57}, {back, 86}}, rgb(0x2a2f3a));
    c.polygon({{back, 34}, {tip + (left ? 6 : -6), 57}, {back, 60}}, rgb(0xffffff, 0.2f));
}
const PictureRegistration kArrowLeft("ArrowLeft", 70, 120, [](PictureCanvas& c) { arrow(c, true); });
const PictureRegistration kArrowRight("ArrowRight", 70, 120, [](PictureCanvas& c) { arrow(c, false); });

const PictureRegistration kPanel("Panel", 240, 160, [](PictureCanvas& c) {
    c.rect(0, 0, 240, 160, rgb(0x3f4452), 18);
    c.rect(3, 3, 234, 154, rgb(0x22252e), 16);
    c.rect(6, 6, 228, 60, rgb(0xffffff, 0.06f), 14);
});

const PictureRegistration kSliderBack("SliderBack", 48, 350, [](PictureCanvas& c) {
    c.rect(0, 0, 48, 350, rgb(0xb0b3bd), 24);
    c.rect(6, 6, 36, 338, rgb(0x6b6f7c), 18);
    for (int i = 1; i < 10; ++i)
        c.line({12, 35.0f * static_cast<float>(i)}, {36, 35.0f * static_cast<float>(i)}, 2, rgb(0xd0d3da, 0.8f));
});

// The steps of the power slider: a notch pointing at the track, in the tint of its label.
const PictureRegistration kSliderStep("SliderStep", 32, 20, [](PictureCanvas& c) {
    c.polygon({{0, 10}, {14, 0}, {32, 0}, {32, 20}, {14, 20}}, rgb(0x1b1d26, 0.8f));
    c.polygon({{3, 10}, {15, 3}, {30, 3}, {30, 17}, {15, 17}}, rgb(0xffffff));
});

// The timing cue: the ring where the bat meets the ball dead on, and the same ring lit while
// the ball is there. Light, so the image colour tints them; a dark rim keeps them readable over
// a bright sky or the sand.
const PictureRegistration kCueRing("CueRing", 128, 128, [](PictureCanvas& c) {
    c.ring(64, 64, 54, 11, rgb(0x10121a, 0.55f));
    c.ring(64, 64, 54, 6, rgb(0xffffff));
    c.ring(64, 64, 38, 2, rgb(0xffffff, 0.5f));
});
const PictureRegistration kCueRingLit("CueRingLit", 128, 128, [](PictureCanvas& c) {
    c.glow(64, 64, 64, rgb(0xffffff, 0.55f));
    c.ring(64, 64, 54, 14, rgb(0x10121a, 0.45f));
    c.ring(64, 64, 54, 10, rgb(0xffffff));
    c.disc(64, 64, 30, rgb(0xffffff, 0.25f));
});

// A hint's bubble: a dark, rounded card with a light rim.
const PictureRegistration kHintBubble("HintBubble", 240, 120, [](PictureCanvas& c) {
    c.rect(0, 0, 240, 120, rgb(0xfff1b8, 0.95f), 26);
    c.rect(4, 4, 232, 112, rgb(0x1c1f2e, 0.92f), 23);
});

const PictureRegistration kFaceFrame("FaceFrame", 165, 165, [](PictureCanvas& c) {
    c.rect(0, 0, 165, 165, rgb(0xb7791f), 16);
    c.rect(4, 4, 157, 157, rgb(0xffd84d), 14);
    c.rect(10, 10, 145, 145, rgb(0xd69e2e), 8);
    for (int i = 0; i < 4; ++i) c.disc(i % 2 ? 155.0f : 10.0f, i / 2 ? 155.0f : 10.0f, 5, rgb(0xfff3c4));
});

const PictureRegistration kOnImage("onImage", 96, 96, [](PictureCanvas& c) {
    c.rect(0, 0, 96, 96, rgb(0x16a34a), 20);
    c.rect(4, 4, 88, 44, rgb(0x4ade80), 16);
    c.line({26, 50}, {42, 66}, 10, rgb(0xffffff));
    c.line({42, 66}, {72, 32}, 10, rgb(0xffffff));
});

const PictureRegistration kOffImage("offImage", 96, 96, [](PictureCanvas& c) {
    c.rect(0, 0, 96, 96, rgb(0x52525b), 20);
    c.rect(4, 4, 88, 44, rgb(0x8b8b94), 16);
    c.line({30, 30}, {66, 66}, 10, rgb(0xe4e4e7));
    c.line({66, 30}, {30, 66}, 10, rgb(0xe4e4e7));
});

}  // namespace
