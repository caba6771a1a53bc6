// Pictures of the costume room: the slot and hat button faces, an icon for each hat and each
// uniform (in the uniforms' own colours), the tile of a slot still waiting for its stage, and
// the stick's base and knob. (The lock over a slot is the unlock kit's.)
#include <cmath>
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
using scenes::pictures::arc;
using scenes::pictures::dome;
using scenes::pictures::rgb;

// A rounded tile with a soft shadow and a light rim: the face of every slot in the room.
void tile(PictureCanvas& c, Color top, Color bottom) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    c.shadow(6, 10, W - 12, H - 14, 26, 8, rgb(0x000000, 0.35f));
    c.rect(4, 4, W - 8, H - 10, rgb(0xfff7e6), 26);
    c.rect(10, 10, W - 20, H - 22, bottom, 22);
    c.rect(10, 10, W - 20, (H - 22) * 0.5f, top, 22);
    c.rect(18, 16, W - 36, 18, rgb(0xffffff, 0.35f), 9);
}

// --- Uniforms: a shirt in the body colour with collar, belt and badge in the trim -------------

void shirt(PictureCanvas& c, Color body, Color trim) {
    tile(c, rgb(0xfde7c8), rgb(0xf6cf9c));
    const float s = static_cast<float>(c.width()) / 200;
    auto p = [s](float x, float y) { return Vec2{x * s, y * s}; };
    const std::vector<Vec2> outline{p(62, 44),  p(82, 38),   p(100, 48), p(118, 38), p(138, 44), p(172, 70), p(158, 96),
                                    p(142, 88), p(142, 166), p(58, 166), p(58, 88),  p(42, 96),  p(28, 70)};
    std::vector<Vec2> shade;
    for (const Vec2& v : outline) shade.push_back({v.x + 4 * s, v.y + 5 * s});
    c.polygon(shade, rgb(0x000000, 0.25f));
    c.polygon(outline, body);
    c.polygon({p(82, 38), p(100, 48), p(118, 38), p(112, 60), p(100, 66), p(88, 60)}, trim);  // collar
    c.rect(58 * s, 138 * s, 84 * s, 14 * s, trim);                                            // belt
    c.rect(114 * s, 78 * s, 18 * s, 16 * s, trim, 3 * s);                                     // badge
    c.line(p(100, 66), p(100, 136), 2.5f * s, rgb(0x000000, 0.25f));                          // buttons' line
    for (float y : {82.0f, 104.0f, 124.0f}) c.disc(100 * s, y * s, 3.2f * s, rgb(0xffffff, 0.8f));
    c.polygon({p(62, 44), p(82, 38), p(72, 60)}, rgb(0xffffff, 0.2f));
}

// The colours of "uniform" to "uniform5", as the heroine wears them (scenes/characters/Characters.cpp).
const PictureRegistration kUniform1("UniformIcon1", 200, 200,
                                    [](PictureCanvas& c) { shirt(c, rgb(0xf7f7f7), rgb(0xd92626)); });
const PictureRegistration kUniform2("UniformIcon2", 200, 200,
                                    [](PictureCanvas& c) { shirt(c, rgb(0xf280a6), rgb(0xffffff)); });
const PictureRegistration kUniform3("UniformIcon3", 200, 200,
                                    [](PictureCanvas& c) { shirt(c, rgb(0x26994d), rgb(0xffd933)); });
const PictureRegistration kUniform4("UniformIcon4", 200, 200,
                                    [](PictureCanvas& c) { shirt(c, rgb(0x1f1f4d), rgb(0xe6bf33)); });
const PictureRegistration kUniform5("UniformIcon5", 200, 200,
                                    [](PictureCanvas& c) { shirt(c, rgb(0xffcc1a), rgb(0x1a1a1a)); });

// An empty slot, waiting for its stage: a dim tile with a question mark (the caption under it
// names the stage).
const PictureRegistration kSlotWaiting("SlotWaiting", 200, 200, [](PictureCanvas& c) {
    c.rect(8, 8, 184, 180, rgb(0x1e2233, 0.55f), 24);
    c.ring(100, 96, 70, 4, rgb(0xffffff, 0.25f));
    arc(c, 100, 78, 22, -kPi * 1.1f, kPi * 0.45f, 11, rgb(0xffffff, 0.55f), 24);
    c.line({106, 99}, {100, 112}, 11, rgb(0xffffff, 0.55f));
    c.disc(100, 134, 8, rgb(0xffffff, 0.55f));
});

// The glow round the hat and the uniform she wears.
const PictureRegistration kWornFrame("WornFrame", 220, 220, [](PictureCanvas& c) {
    c.shadow(6, 6, 208, 208, 34, 10, rgb(0xffd84d, 0.85f));
    c.rect(8, 8, 204, 204, rgb(0xffd84d), 30);
    c.rect(16, 16, 188, 188, rgb(0xfff3c4), 24);
});

// --- Hats: each as the heroine wears it -------------------------------------------------------

void hatTile(PictureCanvas& c) {
    tile(c, rgb(0xdbeafe), rgb(0xb9d3f5));
}

const PictureRegistration kHatNone("HatIconNone", 200, 200, [](PictureCanvas& c) {
    hatTile(c);
    // Her bare head, hair and all, and a "no" ring.
    c.disc(100, 104, 46, rgb(0x5a336e));
    c.ellipse(100, 116, 38, 34, rgb(0xffd9bf));
    c.ellipse(100, 82, 40, 16, rgb(0x5a336e));
    c.disc(86, 114, 5, rgb(0x1f1433)), c.disc(114, 114, 5, rgb(0x1f1433));
    c.ring(100, 100, 70, 9, rgb(0xdc2626, 0.85f));
    c.line({52, 52}, {148, 148}, 9, rgb(0xdc2626, 0.85f));
});

const PictureRegistration kHatSombrero("HatIconSombrero", 200, 200, [](PictureCanvas& c) {
    hatTile(c);
    c.ellipse(100, 130, 84, 22, rgb(0xb88a2a));
    c.ellipse(100, 124, 82, 20, rgb(0xebc75a));
    c.polygon({{66, 124}, {82, 58}, {100, 48}, {118, 58}, {134, 124}}, rgb(0xe0b648));
    c.rect(68, 108, 64, 12, rgb(0xd9381e), 4);
    c.line({82, 60}, {74, 118}, 3, rgb(0xffffff, 0.3f));
});

const PictureRegistration kHatTop("HatIconTop", 200, 200, [](PictureCanvas& c) {
    hatTile(c);
    c.ellipse(100, 140, 66, 14, rgb(0x141414));
    c.rect(64, 56, 72, 86, rgb(0x1c1c1c), 6);
    c.rect(64, 112, 72, 16, rgb(0xd92626));
    c.ellipse(100, 58, 36, 9, rgb(0x2e2e2e));
    c.rect(70, 62, 10, 46, rgb(0xffffff, 0.12f), 4);
});

const PictureRegistration kHatWizard("HatIconWizard", 200, 200, [](PictureCanvas& c) {
    hatTile(c);
    c.ellipse(100, 146, 72, 16, rgb(0x3f1d8a));
    c.polygon({{62, 144}, {104, 30}, {138, 144}}, rgb(0x5b2bbf));
    c.polygon({{104, 30}, {126, 44}, {118, 60}}, rgb(0x5b2bbf));
    auto star = [&c](float x, float y, float r) {
        std::vector<Vec2> pts;
        for (int i = 0; i < 10; ++i) {
            const float a = -kPi / 2 + kPi * static_cast<float>(i) / 5;
            const float rr = i % 2 ? r * 0.45f : r;
            pts.push_back({x + std::cos(a) * rr, y + std::sin(a) * rr});
        }
        c.polygon(pts, rgb(0xffe14d));
    };
    star(96, 112, 16);
    star(112, 76, 9);
});

const PictureRegistration kHatBaseball("HatIconBaseball", 200, 200, [](PictureCanvas& c) {
    hatTile(c);
    c.polygon(dome(90, 124, 52, 58), rgb(0x1a4dd9));
    c.ellipse(76, 96, 12, 20, rgb(0xffffff, 0.18f));
    c.line({90, 68}, {90, 122}, 3, rgb(0x0c2a80, 0.6f));
    c.disc(90, 66, 7, rgb(0xf8f8f8));
    c.ellipse(124, 128, 52, 12, rgb(0x0c2a80));  // the peak, to the front
    c.rect(38, 118, 104, 10, rgb(0x0c2a80), 4);
});

const PictureRegistration kHatChristmas("HatIconChristmas", 200, 200, [](PictureCanvas& c) {
    hatTile(c);
    c.polygon({{56, 134}, {92, 56}, {146, 44}, {150, 62}, {144, 134}}, rgb(0xd91a1a));
    c.polygon({{92, 56}, {146, 44}, {130, 66}}, rgb(0xa31212));
    c.rect(48, 124, 104, 26, rgb(0xf8f8f8), 13);
    c.disc(150, 54, 15, rgb(0xf8f8f8));
});

// --- The stick -------------------------------------------------------------------------------

const PictureRegistration kStickBase("StickBase", 256, 256, [](PictureCanvas& c) {
    c.disc(128, 128, 124, rgb(0x0f172a, 0.35f));
    c.ring(128, 128, 120, 6, rgb(0xffffff, 0.55f));
    c.ring(128, 128, 70, 2, rgb(0xffffff, 0.25f));
    for (int i = 0; i < 4; ++i) {  // arrows at the rim
        const float a = kPi / 2 * static_cast<float>(i);
        const float cx = 128 + std::cos(a) * 96, cy = 128 + std::sin(a) * 96;
        const float dx = std::cos(a), dy = std::sin(a);
        c.polygon({{cx + dx * 14, cy + dy * 14}, {cx - dy * 12, cy + dx * 12}, {cx + dy * 12, cy - dx * 12}},
                  rgb(0xffffff, 0.7f));
    }
});

const PictureRegistration kStickKnob("StickKnob", 128, 128, [](PictureCanvas& c) {
    c.disc(66, 70, 56, rgb(0x000000, 0.3f));
    c.disc(64, 64, 56, rgb(0xf8fafc));
    c.disc(64, 64, 46, rgb(0xe2e8f0));
    c.ellipse(56, 46, 26, 16, rgb(0xffffff, 0.8f));
});

}  // namespace
