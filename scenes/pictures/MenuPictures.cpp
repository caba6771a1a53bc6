// Pictures of the small menu screens: the privacy notice's background and its shield emblem.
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
using scenes::pictures::rgb;

// A calm night over the ballpark: deep blue, the stadium lights' glow low down, a field of
// soft diamonds, so the cards of text on top stay easy to read.
void drawPrivacyBack(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 540;
    c.verticalGradient(0, H, rgb(0x0f1b3d), rgb(0x1f3a6e));
    c.glow(W * 0.15f, H * 0.98f, 260 * s, rgb(0x7fb2ff, 0.35f));
    c.glow(W * 0.85f, H * 0.98f, 260 * s, rgb(0x7fb2ff, 0.35f));
    // Diamonds in a lattice, fading towards the top.
    for (int row = 0; row < 24; ++row)
        for (int col = 0; col < 9; ++col) {
            const float x = (static_cast<float>(col) + (row % 2 ? 0.5f : 0.0f)) * W / 8;
            const float y = static_cast<float>(row) * H / 23;
            const float r = 10 * s;
            const float a = 0.03f + 0.06f * y / H;
            c.polygon({{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}}, rgb(0xffffff, a));
        }
    // The light towers along the bottom edge, and the grass.
    for (float x : {W * 0.15f, W * 0.85f}) {
        c.rect(x - 3 * s, H * 0.86f, 6 * s, H * 0.14f, rgb(0x0b1226));
        c.rect(x - 24 * s, H * 0.85f, 48 * s, 14 * s, rgb(0xe8f0ff), 3 * s);
    }
    c.ellipse(W * 0.5f, H * 1.02f, W * 0.8f, H * 0.07f, rgb(0x1f6f43));
    c.ellipse(W * 0.5f, H * 1.03f, W * 0.6f, H * 0.05f, rgb(0x2f8f57));
}

// A shield with a padlock and a small baseball: the game keeps what it stores to itself.
void drawPrivacyShield(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    std::vector<Vec2> shield;
    for (int i = 0; i <= 20; ++i) {  // the rounded top
        const float a = kPi + kPi * static_cast<float>(i) / 20;
        shield.push_back({W * 0.5f + std::cos(a) * W * 0.42f, H * 0.3f + std::sin(a) * H * 0.14f});
    }
    shield.push_back({W * 0.92f, H * 0.55f});
    shield.push_back({W * 0.5f, H * 0.97f});
    shield.push_back({W * 0.08f, H * 0.55f});
    c.shadow(W * 0.1f, H * 0.18f, W * 0.82f, H * 0.8f, 30, 10, rgb(0x000000, 0.35f));
    c.polygon(shield, rgb(0x2563eb));
    std::vector<Vec2> inner;
    for (const Vec2& p : shield)
        inner.push_back({W * 0.5f + (p.x - W * 0.5f) * 0.84f, H * 0.52f + (p.y - H * 0.52f) * 0.84f});
    c.polygon(inner, rgb(0x60a5fa));
    c.polygon({{W * 0.5f, H * 0.2f}, {W * 0.82f, H * 0.3f}, {W * 0.78f, H * 0.56f}, {W * 0.5f, H * 0.86f}},
              rgb(0xffffff, 0.12f));
    // The padlock: shackle, body, keyhole.
    c.ring(W * 0.5f, H * 0.45f, W * 0.14f, W * 0.05f, rgb(0xe5e7eb));
    c.rect(W * 0.3f, H * 0.45f, W * 0.4f, H * 0.28f, rgb(0xfacc15), W * 0.04f);
    c.rect(W * 0.32f, H * 0.46f, W * 0.36f, H * 0.08f, rgb(0xffffff, 0.3f), W * 0.03f);
    c.disc(W * 0.5f, H * 0.56f, W * 0.045f, rgb(0x78350f));
    c.rect(W * 0.485f, H * 0.56f, W * 0.03f, H * 0.1f, rgb(0x78350f));
    // The ball, with its red stitches.
    c.disc(W * 0.78f, H * 0.8f, W * 0.13f, rgb(0xfafafa));
    c.ring(W * 0.78f, H * 0.8f, W * 0.13f, 3, rgb(0xcbd5e1));
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 4; ++i) {
            const float y = H * 0.8f + (static_cast<float>(i) - 1.5f) * W * 0.05f;
            const float x = W * 0.78f + static_cast<float>(side) * W * 0.06f;
            c.line({x - W * 0.02f, y - 2}, {x + W * 0.02f, y + 2}, 3, rgb(0xdc2626));
        }
}

const PictureRegistration kPrivacyBack("PrivacyBack", 540, 960, drawPrivacyBack);
const PictureRegistration kPrivacyShield("PrivacyShield", 200, 220, drawPrivacyShield);

}  // namespace
