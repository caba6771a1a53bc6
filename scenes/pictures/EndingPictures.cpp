// The pictures of the ending: the two photographs that fade in over the ballpark after the
// extra stage (the heroine jumping for joy, the pitcher cheering her), and the picture the
// full credits end on (the two of them waving before the star gate). Drawn by our own code in
// the flat style of the title and home pictures, the heroine as the cut-in draws her.
#include <algorithm>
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
using scenes::pictures::hash;
using scenes::pictures::rgb;
using scenes::pictures::star;
using scenes::pictures::starField;

const Color kSkin = rgb(0xffd9bf), kSkinShade = rgb(0xf2b999), kOutline = rgb(0x3b2314);

// A thick limb from a to b with a round joint.
void limb(PictureCanvas& c, Vec2 a, Vec2 b, float width, Color col) {
    c.line(a, b, width, col);
    c.disc(b.x, b.y, width * 0.5f, col);
}

// A firework: rays of sparks around a bright centre.
void firework(PictureCanvas& c, float x, float y, float r, Color col, int seed) {
    c.glow(x, y, r * 0.9f, Color{col.r, col.g, col.b, 0.35f});
    const int rays = 14;
    for (int i = 0; i < rays; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / rays + hash(seed) * 0.4f;
        const float inner = r * 0.25f, outer = r * (0.8f + 0.2f * hash(seed + i));
        c.line({x + std::cos(a) * inner, y + std::sin(a) * inner}, {x + std::cos(a) * outer, y + std::sin(a) * outer},
               r * 0.045f, col);
        c.disc(x + std::cos(a) * outer, y + std::sin(a) * outer, r * 0.05f, rgb(0xffffff, 0.9f));
    }
    c.disc(x, y, r * 0.1f, rgb(0xffffff));
}

// Confetti over the picture: small tilted paper strips in the team's colours.
void confetti(PictureCanvas& c, float x0, float y0, float w, float h, int count, int seed, float s) {
    const Color colours[] = {rgb(0xf43f5e), rgb(0xfacc15), rgb(0x38bdf8), rgb(0x4ade80), rgb(0xffffff)};
    for (int i = 0; i < count; ++i) {
        const float x = x0 + hash(seed + i * 5) * w, y = y0 + hash(seed + i * 5 + 1) * h;
        const float a = hash(seed + i * 5 + 2) * kPi;
        const float len = (5 + 5 * hash(seed + i * 5 + 3)) * s;
        c.line({x - std::cos(a) * len, y - std::sin(a) * len}, {x + std::cos(a) * len, y + std::sin(a) * len}, 4 * s,
               colours[i % 5]);
    }
}

// Happy closed eyes, blush and a wide open smile, for a face centred at (x, y) of radius r.
void joyfulFace(PictureCanvas& c, float x, float y, float r, Color brow) {
    for (int side = -1; side <= 1; side += 2) {
        const float ex = x + 0.38f * r * static_cast<float>(side);
        arc(c, ex, y + 0.12f * r, 0.17f * r, kPi * 1.1f, kPi * 1.9f, 0.07f * r, kOutline);
        arc(c, ex, y - 0.2f * r, 0.2f * r, kPi * 1.2f, kPi * 1.8f, 0.05f * r, brow);
        c.ellipse(x + 0.6f * r * static_cast<float>(side), y + 0.32f * r, 0.17f * r, 0.1f * r, rgb(0xff8fa3, 0.65f));
    }
    c.polygon({{x - 0.36f * r, y + 0.34f * r},
               {x + 0.36f * r, y + 0.34f * r},
               {x + 0.26f * r, y + 0.58f * r},
               {x, y + 0.7f * r},
               {x - 0.26f * r, y + 0.58f * r}},
              rgb(0xb91c1c));
    c.ellipse(x, y + 0.6f * r, 0.17f * r, 0.08f * r, rgb(0xff7a8a));
    c.line({x - 0.36f * r, y + 0.34f * r}, {x + 0.36f * r, y + 0.34f * r}, 0.05f * r, rgb(0x7f1d1d));
}

// The heroine jumping for joy, head centred at (x, y), `s` pixels a unit: the bat held high in
// her right hand, her left fist pumping, one knee up.
void heroineCheering(PictureCanvas& c, float x, float y, float s) {
    const Color hair = rgb(0x5a336e), hairDark = rgb(0x3d2150), cap = rgb(0x1d4ed8), capDark = rgb(0x1e3a8a);
    const Color jersey = rgb(0xfafafa), trim = rgb(0x1d4ed8), pants = rgb(0xe5e7eb), sock = rgb(0x1e40af);
    auto P = [&](float dx, float dy) { return Vec2{x + dx * s, y + dy * s}; };
    // Ponytail flying out behind her.
    c.polygon({P(40, -20), P(96, -46), P(118, -18), P(92, 24), P(46, 30)}, hairDark);
    // Legs: the right one down, the left knee up, in blue socks and black shoes.
    limb(c, P(-16, 150), P(-24, 212), 26 * s, pants);
    limb(c, P(-24, 212), P(-26, 262), 22 * s, sock);
    c.ellipse(x - 34 * s, y + 272 * s, 22 * s, 11 * s, rgb(0x18181b));
    limb(c, P(16, 150), P(58, 190), 26 * s, pants);
    limb(c, P(58, 190), P(46, 240), 22 * s, sock);
    c.ellipse(x + 58 * s, y + 248 * s, 22 * s, 11 * s, rgb(0x18181b));
    // The bat, up and back from her raised right hand.
    c.line(P(-96, -36), P(-150, -200), 15 * s, rgb(0xc58a4a));
    c.line(P(-96, -36), P(-108, -72), 17 * s, rgb(0x3f3f46));
    c.disc(x - 150 * s, y - 200 * s, 8 * s, rgb(0xd69e5b));
    // Arms: the right one raised to the bat, the left bent with its fist up.
    limb(c, P(-44, 78), P(-80, 20), 20 * s, jersey);
    limb(c, P(-80, 20), P(-96, -40), 16 * s, kSkin);
    c.disc(x - 96 * s, y - 40 * s, 13 * s, kSkin);
    limb(c, P(44, 78), P(92, 92), 20 * s, jersey);
    limb(c, P(92, 92), P(100, 34), 16 * s, kSkin);
    c.disc(x + 100 * s, y + 30 * s, 14 * s, kSkin);
    // The jersey with its trim and number, the belt.
    c.polygon({P(-50, 70), P(50, 70), P(44, 160), P(-44, 160)}, jersey);
    c.rect(x - 46 * s, y + 148 * s, 92 * s, 12 * s, rgb(0x1f2937));
    c.polygon({P(-14, 70), P(0, 96), P(14, 70)}, kSkin);
    c.line(P(-16, 68), P(0, 98), 4 * s, trim), c.line(P(16, 68), P(0, 98), 4 * s, trim);
    c.line(P(18, 112), P(28, 104), 5 * s, rgb(0xe11d48)), c.line(P(28, 104), P(28, 136), 5 * s, rgb(0xe11d48));
    c.rect(x - 11 * s, y + 50 * s, 22 * s, 22 * s, kSkinShade);  // neck
    // The head: hair, face, ears, bangs, then the cap.
    c.ellipse(x, y - 8 * s, 64 * s, 66 * s, hair);
    c.ellipse(x, y + 4 * s, 52 * s, 54 * s, kSkin);
    c.ellipse(x - 52 * s, y + 8 * s, 8 * s, 12 * s, kSkinShade),
        c.ellipse(x + 52 * s, y + 8 * s, 8 * s, 12 * s, kSkinShade);
    c.polygon(
        {P(-52, -26), P(52, -26), P(50, -6), P(30, -18), P(18, -2), P(0, -16), P(-18, -2), P(-32, -18), P(-50, -4)},
        hair);
    std::vector<Vec2> crown;
    for (int i = 0; i <= 24; ++i) {
        const float a = kPi + kPi * static_cast<float>(i) / 24;
        crown.push_back(P(std::cos(a) * 60, -24 + std::sin(a) * 50));
    }
    c.polygon(crown, cap);
    c.ellipse(x, y - 50 * s, 32 * s, 17 * s, rgb(0x3b82f6, 0.5f));
    c.disc(x, y - 46 * s, 12 * s, rgb(0xffffff));
    c.line(P(-6, -52), P(6, -40), 3 * s, cap), c.line(P(6, -52), P(-6, -40), 3 * s, cap);
    c.ellipse(x, y - 24 * s, 70 * s, 10 * s, capDark);
    joyfulFace(c, x, y + 6 * s, 50 * s, hairDark);
}

// The pitcher cheering: navy uniform and red cap, his right arm raised and waving, the glove on
// his left hand. Head centred at (x, y).
void pitcherCheering(PictureCanvas& c, float x, float y, float s) {
    const Color navy = rgb(0x1e2a5a), navyLight = rgb(0x2f3f7f), cap = rgb(0xdc2626), capDark = rgb(0x991b1b);
    const Color hair = rgb(0x1f1a17), glove = rgb(0x8b5a2b);
    auto P = [&](float dx, float dy) { return Vec2{x + dx * s, y + dy * s}; };
    // Legs apart, standing firm.
    limb(c, P(-20, 160), P(-36, 262), 28 * s, navy);
    limb(c, P(20, 160), P(36, 262), 28 * s, navy);
    c.ellipse(x - 44 * s, y + 272 * s, 24 * s, 11 * s, rgb(0x18181b));
    c.ellipse(x + 44 * s, y + 272 * s, 24 * s, 11 * s, rgb(0x18181b));
    // Arms: the right one high and waving (motion lines beside the hand), the gloved left low.
    limb(c, P(46, 80), P(86, 24), 22 * s, navy);
    limb(c, P(86, 24), P(98, -44), 17 * s, kSkin);
    c.ellipse(x + 100 * s, y - 58 * s, 15 * s, 19 * s, kSkin);
    for (int i = 0; i < 3; ++i) {
        const float r = (34 + 12 * static_cast<float>(i)) * s;
        arc(c, x + 100 * s, y - 58 * s, r, -kPi * 0.35f, -kPi * 0.05f, 3 * s, rgb(0xffffff, 0.8f));
    }
    limb(c, P(-46, 80), P(-70, 140), 22 * s, navy);
    c.ellipse(x - 76 * s, y + 160 * s, 28 * s, 32 * s, glove);
    c.ellipse(x - 76 * s, y + 160 * s, 16 * s, 20 * s, rgb(0xa0703f));
    // Body: the jersey with its piping and a star, the belt.
    c.polygon({P(-54, 70), P(54, 70), P(48, 170), P(-48, 170)}, navyLight);
    c.line(P(0, 76), P(0, 162), 4 * s, rgb(0xe5e7eb));
    c.polygon(star(x - 24 * s, y + 112 * s, 14 * s, 6 * s, 5), rgb(0xfacc15));
    c.rect(x - 50 * s, y + 156 * s, 100 * s, 12 * s, rgb(0x111827));
    c.rect(x - 11 * s, y + 50 * s, 22 * s, 22 * s, kSkinShade);
    // The head: short dark hair, the face, the cap with its brim.
    c.ellipse(x, y - 4 * s, 58 * s, 60 * s, hair);
    c.ellipse(x, y + 6 * s, 52 * s, 54 * s, kSkin);
    c.ellipse(x - 52 * s, y + 10 * s, 8 * s, 12 * s, kSkinShade),
        c.ellipse(x + 52 * s, y + 10 * s, 8 * s, 12 * s, kSkinShade);
    std::vector<Vec2> crown;
    for (int i = 0; i <= 24; ++i) {
        const float a = kPi + kPi * static_cast<float>(i) / 24;
        crown.push_back(P(std::cos(a) * 58, -20 + std::sin(a) * 48));
    }
    c.polygon(crown, cap);
    c.ellipse(x + 20 * s, y - 20 * s, 62 * s, 10 * s, capDark);
    c.disc(x, y - 44 * s, 11 * s, rgb(0xffffff));
    // A wink and a grin.
    arc(c, x - 19 * s, y + 12 * s, 9 * s, kPi * 1.1f, kPi * 1.9f, 4 * s, kOutline);
    c.ellipse(x + 19 * s, y + 8 * s, 6 * s, 9 * s, kOutline);
    c.disc(x + 17 * s, y + 5 * s, 2.5f * s, rgb(0xffffff));
    c.polygon({P(-20, 28), P(20, 28), P(12, 42), P(-12, 42)}, rgb(0xb91c1c));
    c.rect(x - 17 * s, y + 28 * s, 34 * s, 5 * s, rgb(0xffffff));
}

// A hill across the photograph from x0 to x0 + w, rising `h` above `bottom` in the middle.
void hill(PictureCanvas& c, float x0, float bottom, float w, float h, Color col) {
    std::vector<Vec2> p{{x0, bottom}};
    for (int i = 0; i <= 24; ++i) {
        const float t = static_cast<float>(i) / 24;
        p.push_back({x0 + w * t, bottom - h * std::sin(kPi * (0.15f + 0.7f * t))});
    }
    p.push_back({x0 + w, bottom});
    c.polygon(p, col);
}

// A photograph: a white card with a soft shadow, the picture's area, and a strip below it with
// the stars and ball a player might have doodled there.
void photoCard(PictureCanvas& c, Color top, Color bottom) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    c.shadow(8, 12, W - 16, H - 16, 10, 8, rgb(0x000000, 0.45f));
    c.rect(6, 4, W - 14, H - 16, rgb(0xfffdf5), 10);
    const float px = 24, py = 22, pw = W - 50, ph = H - 120;
    for (int row = 0; row < static_cast<int>(ph); ++row) {
        const float t = static_cast<float>(row) / ph;
        c.rect(
            px, py + static_cast<float>(row), pw, 1,
            Color{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t, 1});
    }
}

// The strip under the photograph: three little stars and a ball.
void cardDoodles(PictureCanvas& c, Color ink) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float y = H - 60;
    for (int i = 0; i < 3; ++i) c.polygon(star(W * 0.3f + 40 * static_cast<float>(i), y, 14, 6, 5, 0.1f * i), ink);
    c.disc(W * 0.72f, y, 16, rgb(0xffffff));
    c.ring(W * 0.72f, y, 16, 2, rgb(0x9ca3af));
    arc(c, W * 0.72f - 20, y, 15, -0.7f, 0.7f, 2, rgb(0xdc2626));
    arc(c, W * 0.72f + 20, y, 15, kPi - 0.7f, kPi + 0.7f, 2, rgb(0xdc2626));
}

// "Canvas/Image" of "MainSceneEnd2": the heroine's photograph, fireworks over the ballpark.
void drawEndingBatter(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    photoCard(c, rgb(0x1e1b4b), rgb(0xf97316));
    const float px = 24, py = 22, pw = W - 50, ph = H - 120;
    firework(c, px + pw * 0.22f, py + ph * 0.2f, 60, rgb(0xfacc15), 10);
    firework(c, px + pw * 0.8f, py + ph * 0.14f, 48, rgb(0xf472b6), 20);
    firework(c, px + pw * 0.72f, py + ph * 0.42f, 36, rgb(0x38bdf8), 30);
    // The field, curving away below her.
    hill(c, px, py + ph, pw, 62, rgb(0x2f7a3b));
    hill(c, px + pw * 0.15f, py + ph, pw * 0.7f, 22, rgb(0xb7793f));
    heroineCheering(c, px + pw * 0.55f, py + ph * 0.36f, 0.78f);
    confetti(c, px, py, pw, ph * 0.8f, 36, 500, 1);
    // The card's own edge over everything that spilled out of the photo.
    c.rect(6, 4, W - 14, 18, rgb(0xfffdf5), 4);
    c.rect(6, 4, 18, H - 16, rgb(0xfffdf5), 4);
    c.rect(W - 26, 4, 18, H - 16, rgb(0xfffdf5), 4);
    c.rect(6, py + ph, W - 14, H - 16 - (py + ph) + 4, rgb(0xfffdf5), 10);
    cardDoodles(c, rgb(0xf59e0b));
}
const PictureRegistration kEndingBatter("EndingBatter", 400, 520, drawEndingBatter);

// "Canvas/Image2": the pitcher's photograph, cheering her from the mound.
void drawEndingPitcher(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    photoCard(c, rgb(0x0c4a6e), rgb(0x7dd3fc));
    const float px = 24, py = 22, pw = W - 50, ph = H - 120;
    starField(c, 40, py + ph * 0.4f, 700);
    firework(c, px + pw * 0.2f, py + ph * 0.24f, 44, rgb(0x4ade80), 40);
    firework(c, px + pw * 0.82f, py + ph * 0.3f, 52, rgb(0xfacc15), 50);
    hill(c, px, py + ph, pw, 66, rgb(0x2f7a3b));
    hill(c, px + pw * 0.2f, py + ph, pw * 0.5f, 30, rgb(0xb7793f));
    pitcherCheering(c, px + pw * 0.45f, py + ph * 0.34f, 0.78f);
    confetti(c, px, py, pw, ph * 0.7f, 24, 600, 1);
    c.rect(6, 4, W - 14, 18, rgb(0xfffdf5), 4);
    c.rect(6, 4, 18, H - 16, rgb(0xfffdf5), 4);
    c.rect(W - 26, 4, 18, H - 16, rgb(0xfffdf5), 4);
    c.rect(6, py + ph, W - 14, H - 16 - (py + ph) + 4, rgb(0xfffdf5), 10);
    cardDoodles(c, rgb(0x38bdf8));
}
const PictureRegistration kEndingPitcher("EndingPitcher", 400, 520, drawEndingPitcher);

// "Canvas/CharaImage" of "EndRoll2": the two of them before the star gate they reached, in a
// round badge like the game's emblem.
void drawEndingChara(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), cx = W / 2, cy = W / 2, r = W * 0.46f;
    c.glow(cx, cy, r * 1.08f, rgb(0xffd84d, 0.35f));
    c.disc(cx, cy, r, rgb(0xb7791f));
    c.disc(cx, cy, r * 0.96f, rgb(0xffd84d));
    const float inner = r * 0.9f;
    for (int y = static_cast<int>(cy - inner); y < static_cast<int>(cy + inner); ++y) {
        const float dy = static_cast<float>(y) - cy;
        const float half = std::sqrt(std::max(0.0f, inner * inner - dy * dy));
        const float t = (dy + inner) / (2 * inner);
        const Color top = rgb(0x0b0a2a), bottom = rgb(0x5b21b6);
        c.rect(
            cx - half, static_cast<float>(y), half * 2, 1,
            Color{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t, 1});
    }
    for (int i = 0; i < 50; ++i) {
        const float a = hash(i + 900) * 2 * kPi, d = std::sqrt(hash(i + 950)) * inner * 0.95f;
        c.disc(cx + std::cos(a) * d, cy + std::sin(a) * d * 0.9f, 1 + 1.5f * hash(i + 990), rgb(0xffffff, 0.8f));
    }
    // The star gate behind them: a glowing ring with its orange lamps.
    const float gy = cy - inner * 0.2f, gr = inner * 0.55f;
    c.glow(cx, gy, gr * 1.5f, rgb(0x7c3aed, 0.5f));
    c.disc(cx, gy, gr, rgb(0x0ea5e9, 0.55f));
    c.glow(cx, gy, gr * 0.8f, rgb(0xe0f2fe, 0.8f));
    c.ring(cx, gy, gr, 14, rgb(0x94a3b8));
    c.ring(cx, gy, gr, 4, rgb(0x475569));
    for (int i = 0; i < 9; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 9 - kPi / 2;
        c.disc(cx + std::cos(a) * gr, gy + std::sin(a) * gr, 6, rgb(0xf97316));
    }
    // The ground they stand on, inside the badge.
    const float ground = cy + inner * 0.6f;
    for (int y = static_cast<int>(ground); y < static_cast<int>(cy + inner); ++y) {
        const float dy = static_cast<float>(y) - cy;
        const float half = std::sqrt(std::max(0.0f, inner * inner - dy * dy));
        c.rect(cx - half, static_cast<float>(y), half * 2, 1, rgb(0x334155));
    }
    const float edge = std::sqrt(std::max(0.0f, inner * inner - (ground - cy) * (ground - cy)));
    c.rect(cx - edge, ground, edge * 2, 3, rgb(0x94a3b8, 0.6f));
    heroineCheering(c, cx - inner * 0.36f, cy - inner * 0.14f, 0.72f);
    pitcherCheering(c, cx + inner * 0.4f, cy - inner * 0.1f, 0.7f);
    confetti(c, cx - inner * 0.75f, cy - inner * 0.88f, inner * 1.5f, inner * 0.4f, 40, 700, 1.2f);
    c.ring(cx, cy, r * 0.93f, 4, rgb(0xfff3c4, 0.8f));
}
const PictureRegistration kEndingChara("EndingChara", 640, 640, drawEndingChara);

// A shooting star of the credits' sky (game/special/ShootingStars): a bright head at the lower
// left and its tail thinning away up to the right, along the way it flies.
const PictureRegistration kShootingStar("ShootingStar", 256, 104, [](PictureCanvas& c) {
    const float hx = 24, hy = 90, dx = 0.926f, dy = -0.377f, length = 230;
    for (int i = 40; i >= 0; --i) {
        const float t = static_cast<float>(i) / 40;
        c.disc(hx + dx * length * t, hy + dy * length * t, 1.0f + 4.5f * (1 - t),
               rgb(0xdfe8ff, 0.85f * (1 - t) * (1 - t)));
    }
    c.glow(hx, hy, 22, rgb(0xffffff, 0.7f));
    c.disc(hx, hy, 5, rgb(0xffffff));
});

// The foot of the credits: the sky's own colour at the bottom, clearing upwards, so the lines
// come up out of it and the return button on it never stands over one.
const PictureRegistration kCreditsFoot("CreditsFoot", 8, 128, [](PictureCanvas& c) {
    c.verticalGradient(0, 54, rgb(0x170f33, 0), rgb(0x170f33, 1));
    c.rect(0, 54, 8, 74, rgb(0x170f33, 1));
});

}  // namespace
