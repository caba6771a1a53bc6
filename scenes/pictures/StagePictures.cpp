// The stage places, drawn by our own code as flat-colour illustrations: the eight pictures of
// the stage select, the result backgrounds (the same places, darkened for the text on top) and
// the stage select's own background.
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

// --- Stage places, drawn on any canvas size: positions are fractions of the canvas, sizes
// follow its width ---------------------------------------------------------------------------

void drawCity(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 512;
    c.verticalGradient(0, H * 0.75f, rgb(0x2b1d5c), rgb(0xff8a4c));
    c.glow(W * 0.7f, H * 0.68f, 160 * s, rgb(0xffd27a, 0.8f));
    c.disc(W * 0.7f, H * 0.68f, 38 * s, rgb(0xffe3a0));
    // Far row, lighter; near row, darker with lit windows.
    for (int row = 0; row < 2; ++row) {
        // Row 0 is the far one and is painted first, so the near row overlaps it.
        const Color body = row == 0 ? rgb(0x6b4a8a) : rgb(0x2a1f3d);
        // Starting left of the canvas lets the edge cut into the first building, so the skyline
        // seems to go on beyond the picture.
        float x = -10 * s;
        for (int i = 0; x < W; ++i) {
            // The seed is fixed by row and position, so a redraw gives the same skyline. With hash
            // between 0 and 1 a far building takes at least 34 s, so about 16 fill the row and its
            // seeds stay well below the near row's 100.
            const int k = row * 100 + i;
            const float bw = (30 + hash(k) * 40) * s;
            const float bh = H * (row == 0 ? 0.25f + hash(k + 7) * 0.25f : 0.15f + hash(k + 7) * 0.3f);
            const float top = H * 0.8f - bh;
            // The extra H pushes the block past the canvas bottom, so no lower edge can show; the
            // ground painted after both rows covers what lies below 0.8 H.
            c.rect(x, top, bw, bh + H, body);
            if (row == 0 && hash(k + 3) > 0.6f) c.line({x + bw / 2, top}, {x + bw / 2, top - 18 * s}, 2 * s, body);
            if (row == 1)
                for (float wy = top + 8 * s; wy < H * 0.8f - 6 * s; wy += 12 * s)
                    for (float wx = x + 5 * s; wx < x + bw - 8 * s; wx += 10 * s)
                        if (hash(static_cast<int>(wx * 7 + wy * 13)) > 0.45f)
                            c.rect(wx, wy, 4 * s, 6 * s, rgb(0xffd966, 0.9f));
            x += bw + (row == 0 ? 4 : 8) * s;
        }
    }
    c.rect(0, H * 0.8f, W, H * 0.2f, rgb(0x1a1426));
    c.rect(0, H * 0.86f, W, 4 * s, rgb(0xffb347, 0.6f));
}

// x and y mark the left end of the deck line: the hull hangs 0.16 len below it and the funnel tops
// out 0.3 len above. For len 150 that is 24 down and 45 up, so len alone sets the ship's scale.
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
    // The sea must follow the two hills: they are whole ellipses centred near the horizon, and
    // this gradient covers their lower halves, leaving a straight shoreline at 0.55 H.
    c.verticalGradient(H * 0.55f, H, rgb(0x1f6fb5), rgb(0x0b3561));
    // Cranes on the quay.
    for (int i = 0; i < 3; ++i) {
        const float x = W * (0.62f + 0.1f * static_cast<float>(i));
        c.line({x, H * 0.55f}, {x, H * 0.35f}, 4 * s, rgb(0xd9534f));
        // The jib reaches 30 s to the left of the mast but 20 s to the right, which gives the
        // crane its lopsided outline.
        c.line({x - 30 * s, H * 0.37f}, {x + 20 * s, H * 0.37f}, 4 * s, rgb(0xd9534f));
    }
    // The tanker, long and low, then two ships nearer.
    const float ty = H * 0.66f, tl = W * 0.62f, tx = W * 0.08f;
    // The hull runs from 0.08 W to 0.70 W. The parts above it are placed by fractions of tl along
    // the ship but by multiples of s in height, so changing tl stretches the tanker without making
    // it taller.
    c.polygon({{tx, ty}, {tx + tl, ty}, {tx + tl * 0.96f, ty + 26 * s}, {tx + tl * 0.03f, ty + 26 * s}}, rgb(0x8c1c1c));
    c.rect(tx, ty - 6 * s, tl, 8 * s, rgb(0x2f2f2f));
    c.rect(tx + tl * 0.05f, ty - 30 * s, 40 * s, 26 * s, rgb(0xf2f2f2));
    c.rect(tx + tl * 0.07f, ty - 24 * s, 32 * s, 5 * s, rgb(0x2b4f7a));
    c.rect(tx + tl * 0.12f, ty - 48 * s, 8 * s, 20 * s, rgb(0x333333));
    for (int i = 0; i < 5; ++i)
        c.ellipse(tx + tl * (0.35f + 0.12f * static_cast<float>(i)), ty - 6 * s, 12 * s, 4 * s, rgb(0x5a5a5a));
    // Ships lower on the canvas read as nearer, so they are painted after the tanker.
    ship(c, W * 0.55f, H * 0.8f, 150 * s, rgb(0x263238), rgb(0xffffff));
    ship(c, W * 0.12f, H * 0.88f, 100 * s, rgb(0x1565c0), rgb(0xfafafa));
    for (int i = 0; i < 14; ++i) {
        // Ripples start at 0.6 H, below the horizon at 0.55 H. The y seeds run 40 to 53 and the x
        // seeds 60 to 73; with more than 20 ripples the ranges would overlap and reuse values.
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
    // The two faces share the edge from the tip to px + 0.35 half, so they must be changed
    // together or a gap opens between them.
    c.polygon({{px - half, base}, {px, top}, {px + half * 0.35f, base}}, rgb(0xe0b062));
    c.polygon({{px + half * 0.35f, base}, {px, top}, {px + half, base}}, rgb(0xa87a3a));
    for (int i = 1; i < 8; ++i) {
        const float y = top + (base - top) * static_cast<float>(i) / 8;
        // hw is the pyramid's half width at height y, so the line ends on the left slope and on
        // the fold between the faces. At i = 4, y is halfway down and hw is 65 s, giving a line
        // from px - 65 s to px + 22.75 s. The tip (i = 0) and the base (i = 8) get no line.
        const float hw = half * (y - top) / (base - top);
        c.line({px - hw, y}, {px + hw * 0.35f, y}, 1.5f * s, rgb(0xb8893f, 0.7f));
    }
    // The dunes come after the pyramid so that they bury parts of its foot, and they go from far
    // to near, the last one lowest.
    c.ellipse(W * 0.15f, H * 0.78f, W * 0.5f, H * 0.14f, rgb(0xf0c674));
    c.ellipse(W * 0.85f, H * 0.82f, W * 0.55f, H * 0.16f, rgb(0xe2ad55));
    c.ellipse(W * 0.4f, H * 0.98f, W * 0.7f, H * 0.16f, rgb(0xd39a43));
    // A cactus on the near dune.
    const float cx = W * 0.8f, cy = H * 0.74f;
    // cy is the ground line, with the trunk sunk 2 s below it. The crossbars of both arms end
    // inside the trunk, and the single opaque colour hides the overlaps.
    c.rect(cx - 7 * s, cy - 60 * s, 14 * s, 62 * s, rgb(0x3f8f3f), 7 * s);
    c.rect(cx - 26 * s, cy - 42 * s, 10 * s, 26 * s, rgb(0x3f8f3f), 5 * s);
    c.rect(cx - 26 * s, cy - 22 * s, 24 * s, 9 * s, rgb(0x3f8f3f), 4 * s);
    c.rect(cx + 16 * s, cy - 50 * s, 10 * s, 24 * s, rgb(0x3f8f3f), 5 * s);
    c.rect(cx + 2 * s, cy - 32 * s, 24 * s, 9 * s, rgb(0x3f8f3f), 4 * s);
}

void drawZombie(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 512;
    c.verticalGradient(0, H * 0.8f, rgb(0x0d0b26), rgb(0x3b2a5e));
    starField(c, 40, H * 0.5f, 300);
    c.glow(W * 0.62f, H * 0.3f, 150 * s, rgb(0xd8f0c0, 0.5f));
    c.disc(W * 0.62f, H * 0.3f, 70 * s, rgb(0xf1f7d8));
    // The craters are offset by fractions of the canvas while the moon's radius follows the width,
    // so a much taller canvas would push them off its face. At 540 by 960 the lower one ends about
    // 70 from the moon's centre, inside the radius of about 74.
    c.disc(W * 0.58f, H * 0.26f, 12 * s, rgb(0xd6dfba));
    c.disc(W * 0.66f, H * 0.36f, 8 * s, rgb(0xd6dfba));
    // The robot in front of the moon.
    const Color k = rgb(0x120f1f);
    // rx is the moon's own x, which puts the dark figure against the light. ry is the hip line:
    // the body and head are measured up from it and the legs down.
    const float rx = W * 0.62f, ry = H * 0.72f;
    c.rect(rx - 30 * s, ry - 110 * s, 60 * s, 40 * s, k, 6 * s);  // head
    c.line({rx, ry - 110 * s}, {rx, ry - 128 * s}, 3 * s, k);     // antenna
    c.disc(rx, ry - 130 * s, 5 * s, rgb(0xff3b30));
    c.rect(rx - 14 * s, ry - 98 * s, 10 * s, 6 * s, rgb(0xff3b30));  // eyes
    c.rect(rx + 4 * s, ry - 98 * s, 10 * s, 6 * s, rgb(0xff3b30));
    c.rect(rx - 45 * s, ry - 68 * s, 90 * s, 70 * s, k, 8 * s);  // body
    c.line({rx - 45 * s, ry - 60 * s}, {rx - 75 * s, ry - 95 * s}, 14 * s, k);
    c.line({rx + 45 * s, ry - 60 * s}, {rx + 80 * s, ry - 30 * s}, 14 * s, k);
    // The legs are painted before the graveyard hill, whose top lies at about 0.75 H here, so the
    // hill covers whatever reaches below that and the robot seems to stand behind it.
    c.rect(rx - 35 * s, ry, 22 * s, 40 * s, k);
    c.rect(rx + 13 * s, ry, 22 * s, 40 * s, k);
    // The graveyard.
    c.ellipse(W * 0.5f, H * 1.05f, W * 0.8f, H * 0.3f, rgb(0x1f2e1c));
    for (int i = 0; i < 6; ++i) {
        const float x = W * (0.06f + 0.17f * static_cast<float>(i)), y = H * (0.82f + 0.06f * hash(i + 5));
        const float gw = (26 + 10 * hash(i)) * s, gh = (40 + 16 * hash(i + 9)) * s;
        // y is the ground line; the stone goes 10 s below it. The corner radius of 0.45 gw, almost
        // half the width, makes the top nearly a half circle.
        c.rect(x, y - gh, gw, gh + 10 * s, rgb(0x7d7f8c), gw * 0.45f);
        c.line({x + gw / 2, y - gh * 0.7f}, {x + gw / 2, y - gh * 0.25f}, 3 * s, rgb(0x4a4c57));
        c.line({x + gw * 0.3f, y - gh * 0.55f}, {x + gw * 0.7f, y - gh * 0.55f}, 3 * s, rgb(0x4a4c57));
    }
    c.line({W * 0.05f, H * 0.7f}, {W * 0.12f, H * 0.45f}, 6 * s, rgb(0x1a1a1a));
    c.line({W * 0.12f, H * 0.45f}, {W * 0.2f, H * 0.4f}, 4 * s, rgb(0x1a1a1a));
    // The twig starts on the trunk: at 0.52 H the first line has reached about 0.1 W. Moving the
    // trunk means moving this point too.
    c.line({W * 0.1f, H * 0.52f}, {W * 0.03f, H * 0.46f}, 3 * s, rgb(0x1a1a1a));
}

// The nose points left and the trail runs right. At size 100 the body spans x - 60 to x + 60 and
// the trail goes on to x + 260, so the aircraft is 1.2 times size long and needs 2.6 times size
// free to its right.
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
    c.polygon({{x - 10 * s, y}, {x + 25 * s, y - 45 * s}, {x + 35 * s, y - 45 * s}, {x + 20 * s, y}}, body);
    c.polygon({{x - 10 * s, y}, {x + 25 * s, y + 45 * s}, {x + 35 * s, y + 45 * s}, {x + 20 * s, y}}, body);
    c.polygon({{x + 35 * s, y}, {x + 55 * s, y - 22 * s}, {x + 62 * s, y - 22 * s}, {x + 55 * s, y}}, body);
    c.ellipse(x - 30 * s, y - 4 * s, 12 * s, 4 * s, rgb(0x9fd3ff));
}

void drawFreet(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 512;
    c.verticalGradient(0, H * 0.6f, rgb(0x1565c0), rgb(0xa7d8ff));
    for (int i = 0; i < 4; ++i) {
        // Cloud centres stay between 0.1 H and 0.45 H, above the horizon at 0.6 H.
        const float x = W * hash(i + 80), y = H * (0.1f + 0.35f * hash(i + 90));
        c.ellipse(x, y, 50 * s, 14 * s, rgb(0xffffff, 0.7f));
        c.ellipse(x + 24 * s, y - 8 * s, 30 * s, 14 * s, rgb(0xffffff, 0.7f));
    }
    c.verticalGradient(H * 0.6f, H, rgb(0x0f5e9c), rgb(0x06284a));
    for (int i = 0; i < 16; ++i) {
        // The waves start at 0.62 H, just under the horizon, and the carrier is painted after
        // them, so none crosses its hull.
        const float y = H * (0.62f + 0.38f * hash(i + 120)), x = W * hash(i + 140);
        c.line({x, y}, {x + 30 * s, y}, 2 * s, rgb(0xffffff, 0.3f));
    }
    // A carrier on the horizon.
    c.polygon({{W * 0.55f, H * 0.6f}, {W * 0.95f, H * 0.6f}, {W * 0.92f, H * 0.64f}, {W * 0.58f, H * 0.64f}},
              rgb(0x4b5563));
    c.rect(W * 0.82f, H * 0.55f, 14 * s, H * 0.05f, rgb(0x374151));
    // The shrinking sizes, 90, 70 and 60, suggest distance, though the smaller aircraft fly lower
    // in the picture.
    fighter(c, W * 0.3f, H * 0.2f, 90 * s, rgb(0x5f6b7a));
    fighter(c, W * 0.62f, H * 0.34f, 70 * s, rgb(0x6b7785));
    fighter(c, W * 0.2f, H * 0.46f, 60 * s, rgb(0x56616e));
}

void saucer(PictureCanvas& c, float x, float y, float size, Color hull) {
    const float s = size / 100;
    c.glow(x, y + 20 * s, 70 * s, rgb(0x7cffc4, 0.35f));
    // The dome is a full ellipse reaching from y - 34 s to y + 10 s; the hull painted next hides
    // its lower part, so it looks set into the saucer.
    c.ellipse(x, y - 12 * s, 26 * s, 22 * s, rgb(0x9fe8ff, 0.9f));
    c.ellipse(x, y, 60 * s, 16 * s, hull);
    c.ellipse(x, y + 4 * s, 40 * s, 6 * s, rgb(0x000000, 0.25f));
    for (int i = 0; i < 5; ++i) c.disc(x - 40 * s + 20 * s * static_cast<float>(i), y + 2 * s, 4 * s, rgb(0xffe14d));
}

void drawInvader(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 512;
    c.verticalGradient(0, H, rgb(0x050816), rgb(0x1e1b4b));
    starField(c, 90, H * 0.8f, 500);
    c.glow(W * 0.2f, H * 0.25f, 130 * s, rgb(0x6d28d9, 0.35f));
    saucer(c, W * 0.3f, H * 0.3f, 90 * s, rgb(0xb0bec5));
    saucer(c, W * 0.72f, H * 0.18f, 60 * s, rgb(0x90a4ae));
    saucer(c, W * 0.66f, H * 0.55f, 110 * s, rgb(0xcfd8dc));
    // Blocky invaders in a row, the classic shape of an attack from above.
    for (int i = 0; i < 5; ++i) {
        // u is the side of one block. With its side blocks an invader is 10 u, or 50 s, wide,
        // while the step of 0.18 W is about 92 s, so neighbours stay about 42 s apart.
        const float x = W * (0.1f + 0.18f * static_cast<float>(i)), y = H * 0.78f, u = 5 * s;
        const Color g = i % 2 ? rgb(0x4ade80) : rgb(0xf472b6);
        c.rect(x, y, 8 * u, 4 * u, g);
        c.rect(x - u, y + u, u, 3 * u, g);
        c.rect(x + 8 * u, y + u, u, 3 * u, g);
        c.rect(x + u, y - u, 6 * u, u, g);
        // The eyes repeat the colour the sky gradient starts with, so they read as holes through
        // the body. They must follow the body block that they sit on.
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
    starField(c, 40, H * 0.3f, 700);
    // The beam under it, then the hull that fills the sky.
    const float mx = W * 0.5f, my = H * 0.32f, rx = W * 0.62f, ry = 70 * s;
    // The beam starts inside the hull's outline and is painted before it, so its flat top stays
    // hidden. It widens from 80 s to 240 s at the canvas bottom.
    c.polygon({{mx - 40 * s, my + ry * 0.6f}, {mx + 40 * s, my + ry * 0.6f}, {mx + 120 * s, H}, {mx - 120 * s, H}},
              rgb(0x9dfcff, 0.35f));
    c.glow(mx, my + ry * 0.6f, 120 * s, rgb(0x9dfcff, 0.7f));
    c.ellipse(mx, my, rx, ry, rgb(0x3b3f4a));
    c.ellipse(mx, my - ry * 0.35f, rx * 0.8f, ry * 0.55f, rgb(0x555b69));
    c.ellipse(mx, my - ry * 0.6f, rx * 0.35f, ry * 0.45f, rgb(0x6f7687));
    c.ellipse(mx, my + ry * 0.5f, rx * 0.5f, ry * 0.25f, rgb(0x2a2d35));
    for (int i = 0; i < 15; ++i) {
        // Fifteen lamps need 14 steps to reach both ends: a goes from 0.08 pi to 0.92 pi, with i =
        // 7 at the middle. The sine is positive throughout, which keeps them on the lower half,
        // and the minus before the cosine orders them from left to right.
        const float a = kPi * (0.08f + 0.84f * static_cast<float>(i) / 14);
        c.disc(mx - std::cos(a) * rx * 0.85f, my + std::sin(a) * ry * 0.5f, 4 * s, rgb(0xffd166));
    }
    // The city it hangs over.
    for (int i = 0; i < 18; ++i) {
        const float x = W * static_cast<float>(i) / 18, bh = H * (0.08f + 0.12f * hash(i + 900));
        c.rect(x, H - bh, W / 18 - 2 * s, bh, rgb(0x140a12));
    }
}

void drawStargate(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 512;
    c.verticalGradient(0, H, rgb(0x02010a), rgb(0x16093a));
    starField(c, 110, H, 1100);
    // The radius follows the shorter side, so the gate stays inside the canvas in both upright and
    // wide pictures.
    const float gx = W * 0.5f, gy = H * 0.48f, r = std::min(W, H) * 0.32f;
    c.glow(gx, gy, r * 1.8f, rgb(0x7c3aed, 0.45f));
    c.disc(gx, gy, r, rgb(0x0ea5e9, 0.9f));
    // The radii run from 0.2 r to 0.85 r, so the ripples stay within the disc; the white glow that
    // follows washes out the inner ones.
    for (int i = 0; i < 6; ++i) c.ring(gx, gy, r * (0.2f + 0.13f * static_cast<float>(i)), 3 * s, rgb(0xe0f2fe, 0.5f));
    c.glow(gx, gy, r * 0.7f, rgb(0xffffff, 0.9f));
    c.ring(gx, gy, r + 10 * s, 22 * s, rgb(0x94a3b8));
    c.ring(gx, gy, r + 10 * s, 6 * s, rgb(0x475569));
    for (int i = 0; i < 9; ++i) {
        // Subtracting a quarter turn puts the first marker at the top of the ring, since y grows
        // downwards; the others follow 40 degrees apart. The same angle goes to star, so that a
        // marker turns with its place.
        const float a = 2 * kPi * static_cast<float>(i) / 9 - kPi / 2;
        const float x = gx + std::cos(a) * (r + 10 * s), y = gy + std::sin(a) * (r + 10 * s);
        c.polygon(star(x, y, 12 * s, 5 * s, 3, a), rgb(0xf97316));
    }
    // The platform before it.
    c.polygon(
        {{gx - r * 1.3f, H}, {gx - r * 0.9f, gy + r + 20 * s}, {gx + r * 0.9f, gy + r + 20 * s}, {gx + r * 1.3f, H}},
        rgb(0x334155));
}

// Each stage's place, named by its row of the stage table.
const PlacePictures kCity("StageCity", "ResultBack1", drawCity);
// One function serves both the stage select picture and the result background, so a change to it
// shows in both, and it has to work at either canvas size.
const PlacePictures kBayArea("StageBayArea", "ResultBack2", drawBayArea);
const PlacePictures kDesert("StageDesert", "ResultBack3", drawDesert);
const PlacePictures kZombie("StageZombie", "ResultBack4", drawZombie);
const PlacePictures kFreet("StageFreet", "ResultBack5", drawFreet);
const PlacePictures kInvader("StageInvader", "ResultBack6", drawInvader);
const PlacePictures kMothership("StageMothership", "ResultBack7", drawMothership);
const PlacePictures kStargate("StageStargate", "ResultBack8", drawStargate);

void drawStageSelectBack(PictureCanvas& c) {
    // The picture is registered at 270 by 480, where s is 1, so the multiples of s below are plain
    // pixels.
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
        // The mast's foot at 0.72 H ends behind the stands, which are painted later and hide it.
        c.line({x, H * 0.72f}, {x, H * 0.5f}, 3 * s, rgb(0x4b5563));
        c.rect(x - 14 * s, H * 0.48f, 28 * s, 12 * s, rgb(0xe5e7eb), 2 * s);
        c.glow(x, H * 0.49f, 40 * s, rgb(0xfffbe6, 0.6f));
    }
    // The sky stops at 0.7 H and the grass starts at 0.74 H; this ellipse fills the band between
    // them. Even at the canvas edges its top is at about 0.695 H, so making it narrower or flatter
    // would open a gap there. The grass then covers its lower half.
    c.ellipse(W * 0.5f, H * 0.74f, W * 0.75f, H * 0.06f, rgb(0x374151));
    c.verticalGradient(H * 0.74f, H, rgb(0x3f9b46), rgb(0x1f5e2a));
    const float dx = W * 0.5f, dy = H * 0.88f, d = 60 * s;
    c.polygon({{dx, dy - d * 0.6f}, {dx + d, dy}, {dx, dy + d * 0.6f}, {dx - d, dy}}, rgb(0xc08a4a));
    // A smaller diamond in the grass colour leaves a brown band as the base path. At s = 1 the
    // outer one is 60 by 36 from the centre and this one 40.8 by 24.
    c.polygon({{dx, dy - d * 0.4f}, {dx + d * 0.68f, dy}, {dx, dy + d * 0.4f}, {dx - d * 0.68f, dy}}, rgb(0x3f9b46));
    // This veil goes from clear at the top to a quarter-strength dark blue at the bottom. It has
    // to come last to tint everything beneath it.
    c.verticalGradient(0, H, rgb(0x000000, 0.0f), rgb(0x000020, 0.25f));
}
const PictureRegistration kStageSelectBack("StageSelectBack", 270, 480, drawStageSelectBack);

}  // namespace
