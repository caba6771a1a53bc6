// Every picture the scenes name, drawn by our own code as flat-colour illustrations: the eight
// stage pictures, the result backgrounds (the same places, darkened for the text on top), the
// grade medals, the badges, the home-run cut-in with the heroine, and the looks of buttons,
// panels and sliders. Pictures meant to be tinted by their image colour (buttons, panels,
// slider) are drawn in light greys so the tint keeps its hue.
#include <cmath>
#include <string>
#include <vector>

#include "game/stage/PlayCallouts.h"
#include "platform/engine/Math.h"
#include "platform/render/PictureRegistry.h"
#include "scenes/pictures/PictureKit.h"

namespace {

using platform::Color;
using platform::kPi;
using platform::PictureCanvas;
using platform::PictureRegistration;
using platform::Vec2;
using scenes::pictures::dome;

// Each channel is one byte of the hex value, shifted down, masked and divided by 255, so 0xff8a4c
// gives about (1.0, 0.541, 0.298). Bits above the lowest 24 are masked away; opacity comes from
// `a` alone. It has to stay constexpr because the constexpr table kOutfits calls it.
constexpr Color rgb(unsigned hex, float a = 1) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, a};
}

// A fixed sequence in [0, 1): the same scatter of stars and windows on every run.
float hash(int i) {
    // The cast to unsigned comes before the multiplication so that a large product wraps round; a
    // signed overflow would be undefined. The added constant keeps index 0 from starting at zero,
    // and the shift and multiply steps below pull neighbouring indices apart.
    unsigned x = static_cast<unsigned>(i) * 2654435761u + 0x9e3779b9u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    // The low 24 bits fit a float exactly, and the largest, 16777215, divided by 16777216 is still
    // below 1. Taking more bits could round up to 1.0 and break the half-open range.
    return static_cast<float>(x & 0xffffff) / 16777216.0f;
}

// Corners alternate between the two radii, giving `points * 2` of them. The quarter turn taken off
// makes the first tip point up, as y grows downwards: with 5 points the step is 36 degrees, so a
// tip at -90 is followed by a notch at -54. `turn` is in radians, and zero points returns an empty
// outline.
std::vector<Vec2> star(float cx, float cy, float outer, float inner, int points, float turn = 0) {
    std::vector<Vec2> p;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 ? inner : outer;
        const float a = turn - kPi / 2 + static_cast<float>(i) * kPi / static_cast<float>(points);
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

// The curve is approximated by 16 straight strokes. Each one ends at the angle where the next
// begins, so they join without gaps. Angles between pi and 2 pi lie above the centre because y
// grows downwards.
void arc(PictureCanvas& c, float cx, float cy, float r, float from, float to, float width, Color col) {
    const int steps = 16;
    for (int i = 0; i < steps; ++i) {
        const float a0 = from + (to - from) * static_cast<float>(i) / steps;
        const float a1 = from + (to - from) * static_cast<float>(i + 1) / steps;
        c.line({cx + std::cos(a0) * r, cy + std::sin(a0) * r}, {cx + std::cos(a1) * r, cy + std::sin(a1) * r}, width,
               col);
    }
}

// Each star takes three consecutive hash values for x, y and radius, and a separate one for its
// opacity, which stays between 0.5 and 1. Positions follow the canvas width and `maxY`, but the
// radius of 0.6 to 1.8 is in plain canvas units and does not scale. The same seed gives the same
// sky.
void stars(PictureCanvas& c, int count, float maxY, int seed) {
    const float w = static_cast<float>(c.width());
    for (int i = 0; i < count; ++i) {
        const float x = hash(seed + i * 3) * w, y = hash(seed + i * 3 + 1) * maxY;
        c.disc(x, y, 0.6f + hash(seed + i * 3 + 2) * 1.2f, rgb(0xffffff, 0.5f + hash(seed + i) * 0.5f));
    }
}

// --- Stage places, drawn on any canvas size: positions are fractions of the canvas, sizes
// follow its width ---------------------------------------------------------------------------

void drawCity(PictureCanvas& c) {
    // `s` is 1 on the 512-wide stage picture and about 0.53 on the 270-wide result background, so
    // the sun's radius of 38 becomes about 20 there. Heights given as fractions of H stretch with
    // the taller canvas while sizes in `s` do not.
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 512;
    c.verticalGradient(0, H * 0.75f, rgb(0x2b1d5c), rgb(0xff8a4c));
    c.glow(W * 0.7f, H * 0.68f, 160 * s, rgb(0xffd27a, 0.8f));
    c.disc(W * 0.7f, H * 0.68f, 38 * s, rgb(0xffe3a0));
    // Far row, lighter; near row, darker with lit windows.
    for (int row = 0; row < 2; ++row) {
        const Color body = row == 0 ? rgb(0x6b4a8a) : rgb(0x2a1f3d);
        // Starting left of the edge lets the first building be cut off by it, so the row doesn't
        // begin with a gap.
        float x = -10 * s;
        // The row ends when x passes the right edge, not after a fixed count. A building is at
        // least 30 units wide plus its gap, so x keeps growing and a row holds at most 16
        // buildings.
        for (int i = 0; x < W; ++i) {
            // The offset of 100 gives the second row its own hash indices; with at most 16
            // buildings, the first row's stay well below it.
            const int k = row * 100 + i;
            const float bw = (30 + hash(k) * 40) * s;
            // Far buildings take 0.25 to 0.5 of the canvas height, near ones 0.15 to 0.45, both
            // measured up from the ground line at 0.8 H.
            const float bh = H * (row == 0 ? 0.25f + hash(k + 7) * 0.25f : 0.15f + hash(k + 7) * 0.3f);
            const float top = H * 0.8f - bh;
            // The extra H runs the building past the bottom of the canvas. The ground painted
            // after both rows hides what lies below 0.8 H.
            c.rect(x, top, bw, bh + H, body);
            if (row == 0 && hash(k + 3) > 0.6f) c.line({x + bw / 2, top}, {x + bw / 2, top - 18 * s}, 2 * s, body);
            // Window rows start 8 units under the roof and stop short of the ground. Whether one
            // is lit depends on a hash of its position, which leaves roughly 55 in 100 lit. As the
            // position is in canvas units, the pattern repeats on each run but differs between
            // canvas sizes.
            if (row == 1)
                for (float wy = top + 8 * s; wy < H * 0.8f - 6 * s; wy += 12 * s)
                    for (float wx = x + 5 * s; wx < x + bw - 8 * s; wx += 10 * s)
                        if (hash(static_cast<int>(wx * 7 + wy * 13)) > 0.45f)
                            c.rect(wx, wy, 4 * s, 6 * s, rgb(0xffd966, 0.9f));
            x += bw + (row == 0 ? 4 : 8) * s;
        }
    }
    // This has to follow the buildings, since it cuts off their overlong lower ends.
    c.rect(0, H * 0.8f, W, H * 0.2f, rgb(0x1a1426));
    c.rect(0, H * 0.86f, W, 4 * s, rgb(0xffb347, 0.6f));
}

// (x, y) is the left end of the deck line: the hull hangs below it and the superstructure stands
// above. All measures are shares of `len`, so a length of 150 gives a hull 24 deep and a deck
// house 27 high. The funnel's foot, at 0.18 `len` above the deck, meets the roof of the house.
void ship(PictureCanvas& c, float x, float y, float len, Color hull, Color deck) {
    c.polygon({{x, y}, {x + len, y}, {x + len * 0.9f, y + len * 0.16f}, {x + len * 0.08f, y + len * 0.16f}}, hull);
    c.rect(x + len * 0.55f, y - len * 0.18f, len * 0.22f, len * 0.18f, deck);
    c.rect(x + len * 0.6f, y - len * 0.3f, len * 0.06f, len * 0.12f, rgb(0x444444));
    c.rect(x + len * 0.58f, y - len * 0.14f, len * 0.16f, len * 0.04f, rgb(0x2b4f7a));
}

void drawBayArea(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 512;
    c.verticalGradient(0, H * 0.55f, rgb(0x4aa3e8), rgb(0xcfeaff));
    c.disc(W * 0.2f, H * 0.15f, 26 * s, rgb(0xfff6c8));
    c.ellipse(W * 0.25f, H * 0.55f, W * 0.45f, H * 0.12f, rgb(0x6f9e7a));
    c.ellipse(W * 0.8f, H * 0.56f, W * 0.4f, H * 0.09f, rgb(0x5b8a69));
    // The sea is painted over the two hills, whose centres lie at or just below the horizon, so
    // about their upper halves remain.
    c.verticalGradient(H * 0.55f, H, rgb(0x1f6fb5), rgb(0x0b3561));
    // Cranes on the quay.
    for (int i = 0; i < 3; ++i) {
        const float x = W * (0.62f + 0.1f * static_cast<float>(i));
        c.line({x, H * 0.55f}, {x, H * 0.35f}, 4 * s, rgb(0xd9534f));
        c.line({x - 30 * s, H * 0.37f}, {x + 20 * s, H * 0.37f}, 4 * s, rgb(0xd9534f));
    }
    // The tanker, long and low, then two ships nearer.
    const float ty = H * 0.66f, tl = W * 0.62f, tx = W * 0.08f;
    c.polygon({{tx, ty}, {tx + tl, ty}, {tx + tl * 0.96f, ty + 26 * s}, {tx + tl * 0.03f, ty + 26 * s}}, rgb(0x8c1c1c));
    // The deck strip runs from 6 units above the hull's top edge to 2 below it, and the overlap
    // leaves no gap between them.
    c.rect(tx, ty - 6 * s, tl, 8 * s, rgb(0x2f2f2f));
    c.rect(tx + tl * 0.05f, ty - 30 * s, 40 * s, 26 * s, rgb(0xf2f2f2));
    c.rect(tx + tl * 0.07f, ty - 24 * s, 32 * s, 5 * s, rgb(0x2b4f7a));
    c.rect(tx + tl * 0.12f, ty - 48 * s, 8 * s, 20 * s, rgb(0x333333));
    for (int i = 0; i < 5; ++i)
        c.ellipse(tx + tl * (0.35f + 0.12f * static_cast<float>(i)), ty - 6 * s, 12 * s, 4 * s, rgb(0x5a5a5a));
    ship(c, W * 0.55f, H * 0.8f, 150 * s, rgb(0x263238), rgb(0xffffff));
    ship(c, W * 0.12f, H * 0.88f, 100 * s, rgb(0x1565c0), rgb(0xfafafa));
    // Wave streaks between 0.6 H and the bottom. The y values use indices 40 to 53 and the x
    // values 60 to 73; raising the count past 20 would make the two ranges overlap and tie some
    // positions together.
    for (int i = 0; i < 14; ++i) {
        const float y = H * (0.6f + 0.4f * hash(i + 40)), x = W * hash(i + 60);
        c.line({x, y}, {x + 24 * s, y}, 2 * s, rgb(0xffffff, 0.35f));
    }
}

void drawDesert(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 512;
    c.verticalGradient(0, H * 0.7f, rgb(0x3d8ad6), rgb(0xffe0a3));
    c.glow(W * 0.82f, H * 0.2f, 120 * s, rgb(0xfff2b0, 0.8f));
    c.disc(W * 0.82f, H * 0.2f, 30 * s, rgb(0xfffbe0));
    // The pyramid: lit face and shadowed face, with its steps.
    const float px = W * 0.42f, base = H * 0.68f, half = 130 * s, top = base - 150 * s;
    // Both faces share the edge from the apex to a point 0.35 `half` right of the middle of the
    // base, so they meet without a gap and read as one solid body.
    c.polygon({{px - half, base}, {px, top}, {px + half * 0.35f, base}}, rgb(0xe0b062));
    c.polygon({{px + half * 0.35f, base}, {px, top}, {px + half, base}}, rgb(0xa87a3a));
    for (int i = 1; i < 8; ++i) {
        const float y = top + (base - top) * static_cast<float>(i) / 8;
        // The half width grows in proportion to the distance from the apex, so each course ends on
        // the outline. At i = 4 it is 65 units, and the line runs from 65 left of the middle to
        // 22.75 right, where the lit face ends.
        const float hw = half * (y - top) / (base - top);
        c.line({px - hw, y}, {px + hw * 0.35f, y}, 1.5f * s, rgb(0xb8893f, 0.7f));
    }
    // The dunes are drawn after the pyramid because they rise above its base line at 0.68 H and
    // bury its foot.
    c.ellipse(W * 0.15f, H * 0.78f, W * 0.5f, H * 0.14f, rgb(0xf0c674));
    c.ellipse(W * 0.85f, H * 0.82f, W * 0.55f, H * 0.16f, rgb(0xe2ad55));
    c.ellipse(W * 0.4f, H * 0.98f, W * 0.7f, H * 0.16f, rgb(0xd39a43));
    // A cactus on the near dune.
    const float cx = W * 0.8f, cy = H * 0.74f;
    // The trunk comes first, then on each side an upright arm and a crossbar. The crossbars reach
    // into the trunk, so the parts of equal colour merge into one shape.
    c.rect(cx - 7 * s, cy - 60 * s, 14 * s, 62 * s, rgb(0x3f8f3f), 7 * s);
    c.rect(cx - 26 * s, cy - 42 * s, 10 * s, 26 * s, rgb(0x3f8f3f), 5 * s);
    c.rect(cx - 26 * s, cy - 22 * s, 24 * s, 9 * s, rgb(0x3f8f3f), 4 * s);
    c.rect(cx + 16 * s, cy - 50 * s, 10 * s, 24 * s, rgb(0x3f8f3f), 5 * s);
    c.rect(cx + 2 * s, cy - 32 * s, 24 * s, 9 * s, rgb(0x3f8f3f), 4 * s);
}

void drawZombie(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 512;
    c.verticalGradient(0, H * 0.8f, rgb(0x0d0b26), rgb(0x3b2a5e));
    // The stars go in before the glow and the moon, so that those which fall behind the moon are
    // covered by it.
    stars(c, 40, H * 0.5f, 300);
    c.glow(W * 0.62f, H * 0.3f, 150 * s, rgb(0xd8f0c0, 0.5f));
    c.disc(W * 0.62f, H * 0.3f, 70 * s, rgb(0xf1f7d8));
    c.disc(W * 0.58f, H * 0.26f, 12 * s, rgb(0xd6dfba));
    c.disc(W * 0.66f, H * 0.36f, 8 * s, rgb(0xd6dfba));
    // The robot in front of the moon.
    const Color k = rgb(0x120f1f);
    // `rx` is the moon's own centre line and `ry` the robot's hip line, from which its other parts
    // are measured. At 512 x 400 `ry` is 288, so the head starts at 178 and the antenna tip at
    // 160, both against the moon, which reaches down to 190.
    const float rx = W * 0.62f, ry = H * 0.72f;
    c.rect(rx - 30 * s, ry - 110 * s, 60 * s, 40 * s, k, 6 * s);  // head
    c.line({rx, ry - 110 * s}, {rx, ry - 128 * s}, 3 * s, k);     // antenna
    c.disc(rx, ry - 130 * s, 5 * s, rgb(0xff3b30));
    c.rect(rx - 14 * s, ry - 98 * s, 10 * s, 6 * s, rgb(0xff3b30));  // eyes
    c.rect(rx + 4 * s, ry - 98 * s, 10 * s, 6 * s, rgb(0xff3b30));
    c.rect(rx - 45 * s, ry - 68 * s, 90 * s, 70 * s, k, 8 * s);  // body
    c.line({rx - 45 * s, ry - 60 * s}, {rx - 75 * s, ry - 95 * s}, 14 * s, k);
    c.line({rx + 45 * s, ry - 60 * s}, {rx + 80 * s, ry - 30 * s}, 14 * s, k);
    c.rect(rx - 35 * s, ry, 22 * s, 40 * s, k);
    c.rect(rx + 13 * s, ry, 22 * s, 40 * s, k);
    // The graveyard.
    c.ellipse(W * 0.5f, H * 1.05f, W * 0.8f, H * 0.3f, rgb(0x1f2e1c));
    for (int i = 0; i < 6; ++i) {
        // Here y is the ground line of a stone. The stone is drawn 10 units longer than its height
        // so that its foot sinks below that line, and the cross on it is placed by fractions of
        // its own width and height.
        const float x = W * (0.06f + 0.17f * static_cast<float>(i)), y = H * (0.82f + 0.06f * hash(i + 5));
        const float gw = (26 + 10 * hash(i)) * s, gh = (40 + 16 * hash(i + 9)) * s;
        c.rect(x, y - gh, gw, gh + 10 * s, rgb(0x7d7f8c), gw * 0.45f);
        c.line({x + gw / 2, y - gh * 0.7f}, {x + gw / 2, y - gh * 0.25f}, 3 * s, rgb(0x4a4c57));
        c.line({x + gw * 0.3f, y - gh * 0.55f}, {x + gw * 0.7f, y - gh * 0.55f}, 3 * s, rgb(0x4a4c57));
    }
    c.line({W * 0.05f, H * 0.7f}, {W * 0.12f, H * 0.45f}, 6 * s, rgb(0x1a1a1a));
    c.line({W * 0.12f, H * 0.45f}, {W * 0.2f, H * 0.4f}, 4 * s, rgb(0x1a1a1a));
    c.line({W * 0.1f, H * 0.52f}, {W * 0.03f, H * 0.46f}, 3 * s, rgb(0x1a1a1a));
}

// (x, y) is the middle of the fuselage and the nose points left, so the contrail leaves the tail
// to the right. The fuselage spans 120 units of `size / 100`, which makes a plane of size 90 about
// 108 long. The contrail is drawn first so the plane lies over its start.
void fighter(PictureCanvas& c, float x, float y, float size, Color body) {
    const float s = size / 100;
    c.line({x + 60 * s, y + 2 * s}, {x + 260 * s, y + 2 * s}, 3 * s, rgb(0xffffff, 0.45f));  // contrail
    c.polygon({{x - 60 * s, y},
               {x - 40 * s, y - 6 * s},
               {x + 50 * s, y - 5 * s},
               {x + 60 * s, y},
               {x + 50 * s, y + 5 * s},
               {x - 40 * s, y + 6 * s}},
              body);
    // This wing and the next are mirror images about y, while the tail fin after them exists on
    // the upper side alone. A change to one wing's shape has to be made to both.
    c.polygon({{x - 10 * s, y}, {x + 25 * s, y - 45 * s}, {x + 35 * s, y - 45 * s}, {x + 20 * s, y}}, body);
    c.polygon({{x - 10 * s, y}, {x + 25 * s, y + 45 * s}, {x + 35 * s, y + 45 * s}, {x + 20 * s, y}}, body);
    c.polygon({{x + 35 * s, y}, {x + 55 * s, y - 22 * s}, {x + 62 * s, y - 22 * s}, {x + 55 * s, y}}, body);
    c.ellipse(x - 30 * s, y - 4 * s, 12 * s, 4 * s, rgb(0x9fd3ff));
}

void drawFreet(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 512;
    c.verticalGradient(0, H * 0.6f, rgb(0x1565c0), rgb(0xa7d8ff));
    for (int i = 0; i < 4; ++i) {
        // Both ellipses of a cloud are placed from the same x and y, so the smaller puff stays
        // attached to the larger one wherever the hash puts it.
        const float x = W * hash(i + 80), y = H * (0.1f + 0.35f * hash(i + 90));
        c.ellipse(x, y, 50 * s, 14 * s, rgb(0xffffff, 0.7f));
        c.ellipse(x + 24 * s, y - 8 * s, 30 * s, 14 * s, rgb(0xffffff, 0.7f));
    }
    c.verticalGradient(H * 0.6f, H, rgb(0x0f5e9c), rgb(0x06284a));
    for (int i = 0; i < 16; ++i) {
        const float y = H * (0.62f + 0.38f * hash(i + 120)), x = W * hash(i + 140);
        c.line({x, y}, {x + 30 * s, y}, 2 * s, rgb(0xffffff, 0.3f));
    }
    // A carrier on the horizon.
    c.polygon({{W * 0.55f, H * 0.6f}, {W * 0.95f, H * 0.6f}, {W * 0.92f, H * 0.64f}, {W * 0.58f, H * 0.64f}},
              rgb(0x4b5563));
    c.rect(W * 0.82f, H * 0.55f, 14 * s, H * 0.05f, rgb(0x374151));
    fighter(c, W * 0.3f, H * 0.2f, 90 * s, rgb(0x5f6b7a));
    fighter(c, W * 0.62f, H * 0.34f, 70 * s, rgb(0x6b7785));
    fighter(c, W * 0.2f, H * 0.46f, 60 * s, rgb(0x56616e));
}

// The dome is painted before the hull, which covers its lower part and makes it seem to sit
// inside. The five lamps lie at -40, -20, 0, 20 and 40 units from the middle, within the hull's
// half width of 60.
void saucer(PictureCanvas& c, float x, float y, float size, Color hull) {
    const float s = size / 100;
    c.glow(x, y + 20 * s, 70 * s, rgb(0x7cffc4, 0.35f));
    c.ellipse(x, y - 12 * s, 26 * s, 22 * s, rgb(0x9fe8ff, 0.9f));
    c.ellipse(x, y, 60 * s, 16 * s, hull);
    c.ellipse(x, y + 4 * s, 40 * s, 6 * s, rgb(0x000000, 0.25f));
    for (int i = 0; i < 5; ++i) c.disc(x - 40 * s + 20 * s * static_cast<float>(i), y + 2 * s, 4 * s, rgb(0xffe14d));
}

void drawInvader(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 512;
    c.verticalGradient(0, H, rgb(0x050816), rgb(0x1e1b4b));
    stars(c, 90, H * 0.8f, 500);
    c.glow(W * 0.2f, H * 0.25f, 130 * s, rgb(0x6d28d9, 0.35f));
    saucer(c, W * 0.3f, H * 0.3f, 90 * s, rgb(0xb0bec5));
    saucer(c, W * 0.72f, H * 0.18f, 60 * s, rgb(0x90a4ae));
    saucer(c, W * 0.66f, H * 0.55f, 110 * s, rgb(0xcfd8dc));
    // Blocky invaders in a row, the classic shape of an attack from above.
    for (int i = 0; i < 5; ++i) {
        // `u` is the side of one block. With the shoulders a figure spans 10 blocks across, from x
        // - u to x + 9u, or 50 units on a 512-wide canvas, where the figures are about 92 apart
        // and so do not touch.
        const float x = W * (0.1f + 0.18f * static_cast<float>(i)), y = H * 0.78f, u = 5 * s;
        const Color g = i % 2 ? rgb(0x4ade80) : rgb(0xf472b6);
        c.rect(x, y, 8 * u, 4 * u, g);
        c.rect(x - u, y + u, u, 3 * u, g);
        c.rect(x + 8 * u, y + u, u, 3 * u, g);
        c.rect(x + u, y - u, 6 * u, u, g);
        // The eyes are painted in the colour of the top of the sky, so they look like holes. They
        // lie at equal distances either side of the figure's middle at x + 4u.
        c.rect(x + 1.5f * u, y + u, u, u, rgb(0x050816));
        c.rect(x + 5.5f * u, y + u, u, u, rgb(0x050816));
        c.rect(x + u, y + 4 * u, u, u, g);
        c.rect(x + 6 * u, y + 4 * u, u, u, g);
    }
    c.rect(0, H * 0.93f, W, H * 0.07f, rgb(0x0b1020));
}

void drawMothership(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 512;
    c.verticalGradient(0, H, rgb(0x1a0a1f), rgb(0x7a2a2a));
    stars(c, 40, H * 0.3f, 700);
    // The beam under it, then the hull that fills the sky.
    const float mx = W * 0.5f, my = H * 0.32f, rx = W * 0.62f, ry = 70 * s;
    // The beam starts at 0.6 of the hull's half height below its centre, inside the hull's
    // outline. Drawing the hull later hides that flat upper end.
    c.polygon({{mx - 40 * s, my + ry * 0.6f}, {mx + 40 * s, my + ry * 0.6f}, {mx + 120 * s, H}, {mx - 120 * s, H}},
              rgb(0x9dfcff, 0.35f));
    c.glow(mx, my + ry * 0.6f, 120 * s, rgb(0x9dfcff, 0.7f));
    // The half width of 0.62 W is more than half the canvas, so the hull runs off both sides. The
    // lighter tiers above and the darker belly are then stacked on it.
    c.ellipse(mx, my, rx, ry, rgb(0x3b3f4a));
    c.ellipse(mx, my - ry * 0.35f, rx * 0.8f, ry * 0.55f, rgb(0x555b69));
    c.ellipse(mx, my - ry * 0.6f, rx * 0.35f, ry * 0.45f, rgb(0x6f7687));
    c.ellipse(mx, my + ry * 0.5f, rx * 0.5f, ry * 0.25f, rgb(0x2a2d35));
    for (int i = 0; i < 15; ++i) {
        // The angles run from 0.08 pi to 0.92 pi, where the sine is positive, so the lamps follow
        // the lower front of the hull. The minus sign before the cosine orders them left to right;
        // the middle one, i = 7, sits at `mx`.
        const float a = kPi * (0.08f + 0.84f * static_cast<float>(i) / 14);
        c.disc(mx - std::cos(a) * rx * 0.85f, my + std::sin(a) * ry * 0.5f, 4 * s, rgb(0xffd166));
    }
    // The city it hangs over.
    for (int i = 0; i < 18; ++i) {
        // The canvas is split into 18 equal slots, each with one building that ends 2 units early
        // to leave a gap. Only the heights vary, from 0.08 to 0.2 of H.
        const float x = W * static_cast<float>(i) / 18, bh = H * (0.08f + 0.12f * hash(i + 900));
        c.rect(x, H - bh, W / 18 - 2 * s, bh, rgb(0x140a12));
    }
}

void drawStargate(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 512;
    c.verticalGradient(0, H, rgb(0x02010a), rgb(0x16093a));
    stars(c, 110, H, 1100);
    // Taking the smaller side keeps the gate in proportion on both canvas shapes: the radius is
    // 128 at 512 x 400 and 86.4 at 270 x 480.
    const float gx = W * 0.5f, gy = H * 0.48f, r = std::min(W, H) * 0.32f;
    c.glow(gx, gy, r * 1.8f, rgb(0x7c3aed, 0.45f));
    c.disc(gx, gy, r, rgb(0x0ea5e9, 0.9f));
    // Ripples from 0.2 to 0.85 of the radius, so they stay inside the gate. The white glow that
    // follows washes over them towards the middle.
    for (int i = 0; i < 6; ++i) c.ring(gx, gy, r * (0.2f + 0.13f * static_cast<float>(i)), 3 * s, rgb(0xe0f2fe, 0.5f));
    c.glow(gx, gy, r * 0.7f, rgb(0xffffff, 0.9f));
    c.ring(gx, gy, r + 10 * s, 22 * s, rgb(0x94a3b8));
    c.ring(gx, gy, r + 10 * s, 6 * s, rgb(0x475569));
    for (int i = 0; i < 9; ++i) {
        // Nine marks stand 40 degrees apart, and the quarter turn taken off puts the first at the
        // top.
        const float a = 2 * kPi * static_cast<float>(i) / 9 - kPi / 2;
        const float x = gx + std::cos(a) * (r + 10 * s), y = gy + std::sin(a) * (r + 10 * s);
        // `star` takes off a quarter turn of its own, so passing `a` makes the first tip point
        // along the ring and not outwards. The top mark's first tip points left, and the others
        // turn with their places.
        c.polygon(star(x, y, 12 * s, 5 * s, 3, a), rgb(0xf97316));
    }
    // The platform before it.
    c.polygon(
        {{gx - r * 1.3f, H}, {gx - r * 0.9f, gy + r + 20 * s}, {gx + r * 0.9f, gy + r + 20 * s}, {gx + r * 1.3f, H}},
        rgb(0x334155));
}

using Draw = void (*)(PictureCanvas&);
// The order fixes the result names: entry k is drawn for "ResultBack" plus k + 1, so drawCity
// belongs to ResultBack1. Being constexpr, the table is ready before the static objects below are
// constructed. The length matches the loop in ResultBacks, and the two have to change together.
constexpr Draw kPlaces[8] = {drawCity,  drawBayArea, drawDesert,     drawZombie,
                             drawFreet, drawInvader, drawMothership, drawStargate};

// The stage select shows the places in the 820 x 640 frame it gives them.
const PictureRegistration kStageCity("StageCity", 512, 400, drawCity);
// 512 x 400 has a ratio of 1.28 and the 820 x 640 frame one of about 1.281, so the proportions
// agree. At this width the places' unit `s` is 1.
const PictureRegistration kStageBayArea("StageBayArea", 512, 400, drawBayArea);
const PictureRegistration kStageDesert("StageDesert", 512, 400, drawDesert);
const PictureRegistration kStageZombie("StageZombie", 512, 400, drawZombie);
const PictureRegistration kStageFreet("StageFreet", 512, 400, drawFreet);
const PictureRegistration kStageInvader("StageInvader", 512, 400, drawInvader);
const PictureRegistration kStageMothership("StageMothership", 512, 400, drawMothership);
const PictureRegistration kStageStargate("StageStargate", 512, 400, drawStargate);

// Result backgrounds: the stage's place on the portrait screen, darkened so the white rows of
// figures stay readable over it.
struct ResultBacks {
    // Registration happens while the static object is constructed. The lambda copies k because the
    // loop variable is gone by the time the picture is drawn.
    ResultBacks() {
        for (int k = 0; k < 8; ++k)
            platform::PictureRegistry::global().registerPicture(
                "ResultBack" + std::to_string(k + 1), 270, 480, [k](PictureCanvas& c) {
                    // The place has to be painted before the veil. The veil's opacity grows from
                    // 0.35 to 0.62, leaving about 65 percent of the brightness at the top and 38
                    // percent at the bottom.
                    kPlaces[k](c);
                    const float H = static_cast<float>(c.height());
                    c.verticalGradient(0, H, rgb(0x000000, 0.35f), rgb(0x000010, 0.62f));
                });
    }
} kResultBacks;

// Here the unit `s` is based on a width of 270, the size this picture is registered with, not on
// 512 as in the stage places.
void drawStageSelectBack(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 270;
    c.verticalGradient(0, H * 0.7f, rgb(0x2f7fd8), rgb(0x9fd0ff));
    for (int i = 0; i < 6; ++i) {
        const float x = W * hash(i + 2000), y = H * (0.05f + 0.5f * hash(i + 2010));
        c.ellipse(x, y, 40 * s, 10 * s, rgb(0xffffff, 0.55f));
        c.ellipse(x + 16 * s, y - 6 * s, 22 * s, 10 * s, rgb(0xffffff, 0.55f));
    }
    // Stadium lights and the stands, then the field with its diamond.
    for (int side = 0; side < 2; ++side) {
        const float x = side ? W * 0.9f : W * 0.1f;
        c.line({x, H * 0.72f}, {x, H * 0.5f}, 3 * s, rgb(0x4b5563));
        c.rect(x - 14 * s, H * 0.48f, 28 * s, 12 * s, rgb(0xe5e7eb), 2 * s);
        c.glow(x, H * 0.49f, 40 * s, rgb(0xfffbe6, 0.6f));
    }
    // The stands are a full ellipse centred on the field's upper edge; the grass painted next
    // covers the lower half.
    c.ellipse(W * 0.5f, H * 0.74f, W * 0.75f, H * 0.06f, rgb(0x374151));
    c.verticalGradient(H * 0.74f, H, rgb(0x3f9b46), rgb(0x1f5e2a));
    const float dx = W * 0.5f, dy = H * 0.88f, d = 60 * s;
    // The infield is a diamond flattened to 0.6 of its width to suggest perspective: 120 by 72
    // units at the registered size. The smaller green one on top leaves a dirt border.
    c.polygon({{dx, dy - d * 0.6f}, {dx + d, dy}, {dx, dy + d * 0.6f}, {dx - d, dy}}, rgb(0xc08a4a));
    c.polygon({{dx, dy - d * 0.4f}, {dx + d * 0.68f, dy}, {dx, dy + d * 0.4f}, {dx - d * 0.68f, dy}}, rgb(0x3f9b46));
    c.verticalGradient(0, H, rgb(0x000000, 0.0f), rgb(0x000020, 0.25f));
}
const PictureRegistration kStageSelectBack("StageSelectBack", 270, 480, drawStageSelectBack);

// --- Grade medals: bronze, silver, gold ------------------------------------------------------

void medal(PictureCanvas& c, Color light, Color dark, int starsShown) {
    // Everything but the horizontal centre is sized from the height. At 240 the radius is 86.4 and
    // the centre lies at 134.4, so the disc spans 48 to about 221 and leaves the ribbons visible
    // above it.
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float cx = W * 0.5f, cy = H * 0.56f, r = H * 0.36f;
    // The ribbons run from the top edge down to the medal's centre line and are drawn first, so
    // the disc hides their cut ends.
    c.polygon({{cx - r * 0.9f, 0}, {cx - r * 0.2f, 0}, {cx + r * 0.1f, cy}, {cx - r * 0.5f, cy}}, rgb(0xd62839));
    c.polygon({{cx + r * 0.9f, 0}, {cx + r * 0.2f, 0}, {cx - r * 0.1f, cy}, {cx + r * 0.5f, cy}}, rgb(0x1d4ed8));
    c.glow(cx, cy + 6, r * 1.3f, rgb(0x000000, 0.4f));
    c.disc(cx, cy, r, dark);
    c.disc(cx, cy, r * 0.84f, light);
    c.ring(cx, cy, r * 0.72f, 3, dark);
    c.polygon(star(cx, cy, r * 0.5f, r * 0.22f, 5), dark);
    // The pale star is smaller and raised by 2, so a rim of the dark one shows round it, wider
    // below, and gives a raised look.
    c.polygon(star(cx, cy - 2, r * 0.44f, r * 0.19f, 5), rgb(0xffffff, 0.55f));
    c.ellipse(cx - r * 0.35f, cy - r * 0.45f, r * 0.25f, r * 0.1f, rgb(0xffffff, 0.5f));
    // Stars beside the medal by grade: none, two either side, and a third below for the best.
    if (starsShown >= 2) {
        // At 352 x 240 the side stars are centred near x = 42 and x = 310 with a radius of about
        // 24, which keeps them inside the canvas.
        c.polygon(star(cx - r * 1.55f, cy - r * 0.3f, r * 0.28f, r * 0.12f, 5), light);
        c.polygon(star(cx + r * 1.55f, cy - r * 0.3f, r * 0.28f, r * 0.12f, 5), light);
    }
    if (starsShown >= 3) c.polygon(star(cx, cy + r * 1.2f, r * 0.2f, r * 0.09f, 5), light);
}

// The last argument is compared with 2 and 3, so 0 draws no extra stars, and 1 would draw none
// either.
const PictureRegistration kGradeLow("ResultGradeLow", 352, 240,
                                    [](PictureCanvas& c) { medal(c, rgb(0xe0995e), rgb(0x8a4b22), 0); });
const PictureRegistration kGradeMiddle("ResultGradeMiddle", 352, 240,
                                       [](PictureCanvas& c) { medal(c, rgb(0xe5e7eb), rgb(0x7b8494), 2); });
const PictureRegistration kGradeHigh("ResultGradeHigh", 352, 240,
                                     [](PictureCanvas& c) { medal(c, rgb(0xffd84d), rgb(0xb7791f), 3); });

// --- Badges --------------------------------------------------------------------------------

const PictureRegistration kNewBadge("NewBadge", 220, 120, [](PictureCanvas& c) {
    c.polygon(star(110, 60, 64, 48, 14), rgb(0xff3b30));
    c.shadow(34, 32, 152, 60, 14, 6, rgb(0x000000, 0.3f));
    c.rect(32, 30, 156, 60, rgb(0xe11d48), 14);
    c.rect(36, 34, 148, 22, rgb(0xffffff, 0.18f), 10);
    // "NEW" in strokes.
    const Color w = rgb(0xffffff);
    const float t = 7;
    // Strokes that follow one another share their end points, so the corners close. All three
    // letters stand between y = 40 and y = 80; moving a letter means shifting each of its strokes.
    c.line({52, 80}, {52, 40}, t, w), c.line({52, 40}, {80, 80}, t, w), c.line({80, 80}, {80, 40}, t, w);
    c.line({98, 40}, {98, 80}, t, w), c.line({98, 40}, {120, 40}, t, w), c.line({98, 60}, {116, 60}, t, w);
    c.line({98, 80}, {120, 80}, t, w);
    c.line({132, 40}, {140, 80}, t, w), c.line({140, 80}, {150, 54}, t, w), c.line({150, 54}, {160, 80}, t, w);
    c.line({160, 80}, {168, 40}, t, w);
});

const PictureRegistration kRankinBadge("RankinBadge", 240, 120, [](PictureCanvas& c) {
    // The ribbon tails mirror each other about x = 120, so matching x values add up to 240. Their
    // inner ends reach 12 units under the plate, which is drawn later and hides them.
    c.polygon({{10, 40}, {50, 40}, {50, 96}, {10, 96}, {24, 68}}, rgb(0xb7791f));
    c.polygon({{230, 40}, {190, 40}, {190, 96}, {230, 96}, {216, 68}}, rgb(0xb7791f));
    c.shadow(40, 30, 160, 62, 12, 6, rgb(0x000000, 0.3f));
    c.rect(38, 28, 164, 62, rgb(0xf6b93b), 12);
    c.rect(42, 32, 156, 24, rgb(0xffffff, 0.25f), 10);
    // A crown: the ranking's mark.
    c.polygon({{88, 78}, {84, 42}, {102, 58}, {120, 36}, {138, 58}, {156, 42}, {152, 78}}, rgb(0xfff3c4));
    // The band overlaps the crown's lower edge by 2 units. The three gems that follow are centred
    // on the crown's outer and middle tips.
    c.rect(86, 76, 68, 8, rgb(0x8a5a12), 2);
    c.disc(120, 36, 5, rgb(0xe11d48)), c.disc(84, 42, 4, rgb(0x2563eb)), c.disc(156, 42, 4, rgb(0x2563eb));
});

// --- Controls: light greys, tinted by their image colour --------------------------------------

const PictureRegistration kButton("Button", 256, 64, [](PictureCanvas& c) {
    // The slab ends at y = 64 and the white face over it at 58, so a strip 6 high stays visible as
    // the button's thickness. The layers have to be drawn in this order.
    c.rect(0, 2, 256, 62, rgb(0x9aa0ab), 18);
    c.rect(0, 0, 256, 58, rgb(0xffffff), 18);
    c.rect(4, 30, 248, 26, rgb(0xc9ccd3), 14);
    c.rect(10, 4, 236, 18, rgb(0xffffff, 0.8f), 10);
});

const PictureRegistration kButtonBase("ButtonBase", 310, 75, [](PictureCanvas& c) {
    // Built in layers like the smaller button, but the face ends at 68 over a slab reaching 75,
    // which leaves an edge of 7.
    c.rect(0, 4, 310, 71, rgb(0x8e95a3), 22);
    c.rect(0, 0, 310, 68, rgb(0xf2f3f8), 22);
    c.rect(5, 36, 300, 28, rgb(0xb9bfcc), 16);
    c.rect(12, 5, 286, 20, rgb(0xffffff, 0.85f), 12);
});

void arrow(PictureCanvas& c, bool left) {
    c.rect(0, 3, 70, 117, rgb(0x8e95a3), 18);
    c.rect(0, 0, 70, 114, rgb(0xf2f3f8), 18);
    // The direction changes nothing but these two x values; both arrows are 34 units from back to
    // tip. The highlight below stops 6 short of the tip and ends at y = 60, so it lights mainly
    // the upper half.
    const float tip = left ? 16 : 54, back = left ? 50 : 20;
    c.polygon({{back, 28}, {tip, 57}, {back, 86}}, rgb(0x2a2f3a));
    c.polygon({{back, 34}, {tip + (left ? 6 : -6), 57}, {back, 60}}, rgb(0xffffff, 0.2f));
}
const PictureRegistration kArrowLeft("ArrowLeft", 70, 120, [](PictureCanvas& c) { arrow(c, true); });
const PictureRegistration kArrowRight("ArrowRight", 70, 120, [](PictureCanvas& c) { arrow(c, false); });

const PictureRegistration kPanel("Panel", 240, 160, [](PictureCanvas& c) {
    // The second rectangle is inset by 3 on each side, and what remains of the first forms the
    // border.
    c.rect(0, 0, 240, 160, rgb(0x3f4452), 18);
    c.rect(3, 3, 234, 154, rgb(0x22252e), 16);
    c.rect(6, 6, 228, 60, rgb(0xffffff, 0.06f), 14);
});

const PictureRegistration kSliderBack("SliderBack", 48, 350, [](PictureCanvas& c) {
    c.rect(0, 0, 48, 350, rgb(0xb0b3bd), 24);
    c.rect(6, 6, 36, 338, rgb(0x6b6f7c), 18);
    // The nine ticks are 35 units apart, a tenth of the height of 350. Starting at 1 and stopping
    // before 10 leaves out the rounded ends.
    for (int i = 1; i < 10; ++i)
        c.line({12, 35.0f * static_cast<float>(i)}, {36, 35.0f * static_cast<float>(i)}, 2, rgb(0xd0d3da, 0.8f));
});

const PictureRegistration kFaceFrame("FaceFrame", 165, 165, [](PictureCanvas& c) {
    c.rect(0, 0, 165, 165, rgb(0xb7791f), 16);
    c.rect(4, 4, 157, 157, rgb(0xffd84d), 14);
    c.rect(10, 10, 145, 145, rgb(0xd69e2e), 8);
    // i % 2 chooses the column and i / 2 the row, so i = 0 to 3 visits (10, 10), (155, 10), (10,
    // 155) and (155, 155), the corners of the inner rectangle.
    for (int i = 0; i < 4; ++i) c.disc(i % 2 ? 155.0f : 10.0f, i / 2 ? 155.0f : 10.0f, 5, rgb(0xfff3c4));
});

const PictureRegistration kOnImage("onImage", 96, 96, [](PictureCanvas& c) {
    c.rect(0, 0, 96, 96, rgb(0x16a34a), 20);
    c.rect(4, 4, 88, 44, rgb(0x4ade80), 16);
    // The two strokes meet at (42, 66) and form a tick.
    c.line({26, 50}, {42, 66}, 10, rgb(0xffffff));
    c.line({42, 66}, {72, 32}, 10, rgb(0xffffff));
});

const PictureRegistration kOffImage("offImage", 96, 96, [](PictureCanvas& c) {
    c.rect(0, 0, 96, 96, rgb(0x52525b), 20);
    c.rect(4, 4, 88, 44, rgb(0x8b8b94), 16);
    c.line({30, 30}, {66, 66}, 10, rgb(0xe4e4e7));
    c.line({66, 30}, {30, 66}, 10, rgb(0xe4e4e7));
});

// --- The home-run cut-in ---------------------------------------------------------------------

const PictureRegistration kCutinBand("CutinBand", 540, 150, [](PictureCanvas& c) {
    c.verticalGradient(0, 150, rgb(0xff4d2e), rgb(0xf7c31a));
    // Speed streaks slanting towards the heroine's side.
    for (int i = 0; i < 22; ++i) {
        // The offsets 3000, 3100, 3200 and 3300 give y, x, length and thickness separate hash
        // ranges, which stay apart for up to 100 streaks. A streak of the greatest length, 160,
        // rises by 24.
        const float y = 12 + 126 * hash(i + 3000), x = 540 * hash(i + 3100), len = 40 + 120 * hash(i + 3200);
        c.line({x, y}, {x + len, y - len * 0.15f}, 2 + 3 * hash(i + 3300), rgb(0xffffff, 0.35f));
    }
    // The bars are drawn after the streaks to cover those that rise into the upper border.
    c.rect(0, 0, 540, 10, rgb(0xffffff));
    c.rect(0, 140, 540, 10, rgb(0xffffff));
    c.rect(0, 14, 540, 4, rgb(0x7f1d1d, 0.6f));
    c.rect(0, 132, 540, 4, rgb(0x7f1d1d, 0.6f));
});

// The heroine's bust for the home-run cut-in, the same girl as in the stage (scenes/Characters
// .cpp): purple hair in a ponytail with a pink tie, the hat and the uniform she wears, a
// smiling face and the bat on her shoulder. One picture per hat and uniform code
// (state/Costume.h): "CutinHeroine" for neither, "CutinHeroine_<hat>_<uniform>" otherwise.
struct Outfit {
    // `body` fills the torso, and `trim` colours the collar and the number.
    Color body, trim;
};
// The uniforms' colours as the 3D ones (code 0: her white shirt with the skirt's blue).
constexpr Outfit kOutfits[] = {{rgb(0xfafafa), rgb(0x3340a0)}, {rgb(0xf7f7f7), rgb(0xd92626)},
                               {rgb(0xf280a6), rgb(0xffffff)}, {rgb(0x26994d), rgb(0xffd933)},
                               {rgb(0x1f1f4d), rgb(0xe6bf33)}, {rgb(0xffcc1a), rgb(0x1a1a1a)}};

// The coordinates belong to the 300 x 300 canvas of drawHeroine, with the head centred on x = 150.
// Code 0 and unknown codes reach the default and leave her bareheaded. Within a hat, later shapes
// cover earlier ones, so the order of brim, crown and band matters.
void drawHat(PictureCanvas& c, int hat) {
    switch (hat) {
    case 1: {  // sombrero: a wide straw brim and crown with a red band
        c.ellipse(150, 100, 128, 26, rgb(0xb88a2a));
        c.ellipse(150, 96, 124, 23, rgb(0xebc75a));
        c.polygon({{104, 96}, {122, 34}, {150, 22}, {178, 34}, {196, 96}}, rgb(0xe0b648));
        c.rect(106, 76, 88, 14, rgb(0xd9381e), 4);
        break;
    }
    case 2:  // top hat: black, a red band
        c.ellipse(150, 104, 86, 14, rgb(0x141414));
        c.rect(104, 8, 92, 98, rgb(0x1c1c1c), 6);
        c.rect(104, 76, 92, 16, rgb(0xd92626));
        c.ellipse(150, 10, 46, 9, rgb(0x2e2e2e));
        break;
    case 3:  // wizard's hat: a purple cone with a yellow star
        c.ellipse(150, 106, 90, 14, rgb(0x4a2399));
        c.polygon({{92, 104}, {150, -6}, {208, 104}}, rgb(0x5a26bf));
        c.polygon(star(150, 70, 16, 7, 5), rgb(0xffe633));
        break;
    case 4: {  // baseball cap: blue, a white button, the peak to the front
        // The crown runs from (84, 114) over (150, 58) to (216, 114). The button is centred on
        // that highest point, and the peak, drawn last, covers the straight lower edge.
        c.polygon(dome(150, 114, 66, 56), rgb(0x1a4dd9));
        c.ellipse(150, 84, 36, 20, rgb(0x3b82f6, 0.5f));
        c.disc(150, 58, 6, rgb(0xf7f7f7));
        c.ellipse(150, 116, 76, 11, rgb(0x0d2680));
        break;
    }
    case 5:  // Christmas hat: red, white trim and pompom
        // The crown leans to the right. The trim covers its straight lower edge, and the pompom
        // sits at its outer corner.
        c.polygon({{92, 108}, {126, 30}, {176, 8}, {214, 40}, {208, 108}}, rgb(0xd91a1a));
        c.ellipse(150, 108, 66, 14, rgb(0xf7f7f7));
        c.disc(216, 44, 16, rgb(0xf7f7f7));
        break;
    default:
        break;
    }
}

// The picture is built from back to front in fixed 300 x 300 coordinates: burst, hair, bat,
// uniform, neck, face, fringe, hat, features. Moving a step changes what covers what.
void drawHeroine(PictureCanvas& c, int hat, int cloth) {
    const Color skin = rgb(0xffd9bf), skinShade = rgb(0xf2b999), hair = rgb(0x5a336e), hairDark = rgb(0x3d2150);
    const Color tie = rgb(0xf24d73), eyes = rgb(0x1f1433);
    // A uniform code outside 0 to 5 falls back to entry 0, so the index stays inside the table.
    // The 6 here has to follow the number of entries in kOutfits.
    const Outfit& outfit = kOutfits[cloth >= 0 && cloth < 6 ? cloth : 0];
    c.polygon(star(150, 150, 148, 108, 16), rgb(0xfff176, 0.85f));
    c.glow(150, 150, 130, rgb(0xffffff, 0.6f));
    // The ponytail and its tie, and the hair behind the head.
    c.ellipse(214, 162, 26, 58, hairDark);
    c.disc(206, 112, 11, tie);
    c.ellipse(150, 128, 70, 78, hair);
    // The bat over her right shoulder.
    c.line({60, 300}, {40, 60}, 16, rgb(0xc58a4a));
    // The grip is 18 wide against the bat's 16, so it covers the wood completely along its
    // stretch.
    c.line({58, 290}, {55, 250}, 18, rgb(0x3f3f46));
    // The uniform: shoulders, collar, trim and a number.
    c.polygon({{40, 300}, {60, 232}, {110, 210}, {190, 210}, {240, 232}, {260, 300}}, outfit.body);
    // The skin triangle opens the neckline over the uniform, and the collar strokes then cover its
    // two slanting edges.
    c.polygon({{125, 210}, {150, 246}, {175, 210}}, skin);
    c.line({122, 208}, {150, 248}, 5, outfit.trim), c.line({178, 208}, {150, 248}, 5, outfit.trim);
    c.line({62, 236}, {108, 212}, 4, rgb(0x000000, 0.15f)), c.line({238, 236}, {192, 212}, 4, rgb(0x000000, 0.15f));
    c.line({196, 262}, {206, 252}, 5, outfit.trim), c.line({206, 252}, {206, 288}, 5, outfit.trim);
    // The neck has to come between uniform and face: it lies over the collar's opening, and the
    // chin, which reaches y = 202, covers its upper part.
    c.rect(138, 188, 24, 28, skinShade);  // neck
    // Face, and her fringe over it.
    c.ellipse(150, 140, 56, 62, skin);
    c.ellipse(94, 146, 9, 14, skinShade), c.ellipse(206, 146, 9, 14, skinShade);  // ears
    c.polygon({{94, 118},
               {100, 90},
               {150, 74},
               {200, 90},
               {206, 118},
               {180, 110},
               {168, 128},
               {150, 110},
               {130, 130},
               {118, 110},
               {96, 126}},
              hair);
    // The hat goes on after the fringe so that it covers the hair, but before the eyes and brows.
    // The sombrero's brim reaches down to y = 126 and the brows rise to 122, so a later hat would
    // hide them.
    drawHat(c, hat);
    // Open eyes with a highlight, then brows, cheeks.
    for (int side = -1; side <= 1; side += 2) {
        // `side` is -1 or 1, which puts the eyes at x = 128 and x = 172. The highlight is shifted
        // left in both eyes and not mirrored, as if lit from one side.
        const float ex = 150 + 22 * static_cast<float>(side);
        c.ellipse(ex, 148, 9, 13, eyes);
        c.disc(ex - 3, 143, 3.5f, rgb(0xffffff));
        // 1.2 pi to 1.8 pi is the stretch over the top of the circle, so the brow peaks at y = 122
        // and its ends drop to about 127.
        arc(c, ex, 134, 12, kPi * 1.2f, kPi * 1.8f, 2.5f, hairDark);
        c.ellipse(150 + 36 * static_cast<float>(side), 168, 11, 6, rgb(0xff8fa3, 0.7f));
    }
    // The smile: an open mouth with a tongue.
    c.polygon({{128, 170}, {172, 170}, {166, 182}, {150, 190}, {134, 182}}, rgb(0xb91c1c));
    c.ellipse(150, 184, 10, 5, rgb(0xff7a8a));
    // This darker stroke covers the mouth's straight upper edge and works as the lip line.
    c.line({128, 170}, {172, 170}, 3, rgb(0x7f1d1d));
    c.line({148, 158}, {152, 160}, 2, skinShade);  // nose
}

// Every hat with every uniform, drawn only when a stage shows it.
struct CutinPictures {
    // This runs during static initialisation, whose order between source files is not fixed, so
    // what it calls must not depend on another file's globals being constructed already.
    CutinPictures() {
        for (int hat = 0; hat < 6; ++hat)
            for (int cloth = 0; cloth < 6; ++cloth) {
                // The 36 names come from the shared cutinPicture function, so they are not spelled
                // out a second time here. Both codes are captured by value because the drawing
                // runs after the loops have ended. A new hat or uniform needs its loop bound
                // raised as well.
                platform::PictureRegistry::global().registerPicture(
                    game::PlayCallouts::cutinPicture(hat, cloth), 300, 300,
                    [hat, cloth](PictureCanvas& c) { drawHeroine(c, hat, cloth); });
            }
    }
};
// Nothing refers to this object by name; its construction is what registers the pictures.
const CutinPictures kCutinHeroines;

}  // namespace
