/*
 * Paints the icon on a square PictureCanvas and returns its pixels as a Picture. Shapes are placed
 * on a 256-unit grid with y growing downwards and scaled by s, so one set of numbers serves every
 * size. The paint order is the depth order: sky, city, bat, speed trail, then the ball and its
 * seams. The sky is worked out pixel by pixel, the rest with the canvas's own shape calls.
 */
#include "app/AppIcon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Math.h"

namespace app {

namespace {

using platform::Color;
using platform::PictureCanvas;
using platform::Vec2;

constexpr Color rgb(unsigned hex, float a = 1) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, a};
}

// Does not clamp t: 0 gives a, 1 gives b, and the caller keeps t in between.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The rounded square with the evening sky, one pixel at a time (the canvas's gradient spans
// the whole width, and the corners must stay clear).
void background(PictureCanvas& c, float inset, float radius) {
    const float w = static_cast<float>(c.width());
    const float half = (w - 2 * inset) * 0.5f, centre = w * 0.5f;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float px = static_cast<float>(x) + 0.5f - centre, py = static_cast<float>(y) + 0.5f - centre;
            const float qx = std::max(std::abs(px) - half + radius, 0.0f);
            const float qy = std::max(std::abs(py) - half + radius, 0.0f);
            const float d = std::sqrt(qx * qx + qy * qy) - radius;  // < 0 inside
            // Fades the edge over one pixel. At size 256 the left edge is at x = 8: pixel 8 has d
            // = -0.5 and full coverage, pixel 7 has d = 0.5 and none.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            const float t = std::clamp((static_cast<float>(y) - inset) / (w - 2 * inset), 0.0f, 1.0f);
            // Both blends share the middle colour at t = 0.6, so no band shows where they meet; t
            // = 0.8 is halfway through the second one.
            const Color sky = t < 0.6f ? mix(rgb(0x1b2a6b), rgb(0x3f5fc4), t / 0.6f)
                                       : mix(rgb(0x3f5fc4), rgb(0xf29b4b), (t - 0.6f) / 0.4f);
            c.blend(x, y, sky, coverage);
        }
}

}  // namespace

platform::Picture appIcon(int size) {
    // A request for 8 pixels yields a 16 pixel picture, so callers should read the size from the
    // result.
    size = std::clamp(size, 16, 1024);
    PictureCanvas c(size, size);
    const float s = static_cast<float>(size) / 256.0f;  // drawn on a 256-unit grid
    background(c, 8 * s, 44 * s);

    // The city the ball is about to crush, dark against the sunset.
    const Color city = rgb(0x1a1f3a);
    const float base = 236 * s;
    // (x, width, height) on the 256 grid, inside the rounded corners.
    const float blocks[][3] = {{30, 32, 60},  {60, 28, 92},  {86, 34, 70}, {118, 26, 104},
                               {142, 36, 80}, {176, 26, 96}, {200, 28, 66}};
    for (const auto& b : blocks) c.rect(b[0] * s, base - b[2] * s, b[1] * s, b[2] * s, city);
    // Ties the blocks together at the foot. Its corner (28, 240) is 43.3 units from the rounded
    // corner's centre (52, 204), just inside the radius of 44.
    c.rect(28 * s, base - 6 * s, 200 * s, 10 * s, city);
    // A few lit windows.
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 3; ++j) {
            // Rows j = 0 and 2 share a column and row 1 sits 12 units to the right. The loop's 7
            // must match the rows of blocks.
            const float x = (blocks[i][0] + 6 + static_cast<float>(j % 2) * 12) * s;
            const float y = base - (blocks[i][2] - 10 - static_cast<float>(j) * 16) * s;
            // At 48 pixels a window is 6 * 0.1875 = 1.125 pixels wide; smaller icons leave the
            // windows out.
            if ((i + j) % 3 != 1 && size >= 48) c.rect(x, y, 6 * s, 7 * s, rgb(0xffd36b, 0.9f));
        }

    // The bat, from its knob at the lower left up to the barrel meeting the ball.
    const Vec2 knob{52 * s, 206 * s}, grip{92 * s, 168 * s}, end{168 * s, 94 * s};
    const Color wood = rgb(0xd89a52), woodDark = rgb(0x8f5a25);
    c.line(knob, grip, 14 * s, woodDark);
    const Vec2 dir{(end.x - grip.x), (end.y - grip.y)};
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // Unit normal of the bat, used to widen it from 16 units at the grip to 40 at the end.
    const Vec2 n{-dir.y / len, dir.x / len};
    const float thin = 8 * s, thick = 20 * s;
    c.polygon({{grip.x + n.x * thin, grip.y + n.y * thin},
               {end.x + n.x * thick, end.y + n.y * thick},
               {end.x - n.x * thick, end.y - n.y * thick},
               {grip.x - n.x * thin, grip.y - n.y * thin}},
              wood);
    c.disc(end.x, end.y, thick, wood);
    c.line(grip, {grip.x + dir.x * 0.55f, grip.y + dir.y * 0.55f}, 3 * s, rgb(0xf2c187, 0.8f));
    c.disc(knob.x, knob.y, 11 * s, woodDark);

    // The ball leaving it, with a trail of speed.
    const Vec2 ball{186 * s, 70 * s};
    const float r = 40 * s;
    for (int i = 0; i < 3; ++i) {
        const float k = static_cast<float>(i + 1);
        c.line({ball.x - (44 + 16 * k) * s, ball.y + (30 + 10 * k) * s}, {ball.x - 20 * s, ball.y + (6 + 10 * k) * s},
               5 * s, rgb(0xffffff, 0.55f - 0.12f * k));
    }
    c.glow(ball.x, ball.y, r * 1.7f, rgb(0xfff4c0, 0.55f));
    // Must follow the bat: the barrel's end is 30 units from the ball's centre, within its radius
    // of 40.
    c.disc(ball.x, ball.y, r, rgb(0xf7f4ec));
    c.disc(ball.x + 8 * s, ball.y + 10 * s, r * 0.78f, rgb(0xe6e0d2, 0.6f));
    c.disc(ball.x - 10 * s, ball.y - 12 * s, r * 0.35f, rgb(0xffffff, 0.8f));
    // Two seams of red stitches curving across it.
    const Color stitch = rgb(0xd43a2f);
    for (int side = -1; side <= 1; side += 2) {
        // Each seam is an arc of a circle centred 54 units to the side of the ball, so it bulges
        // inwards to 14 units from the ball's centre.
        const float cx = ball.x + static_cast<float>(side) * r * 1.35f;
        const float rr = r * 1.0f;
        const int steps = 12;
        for (int i = 0; i < steps; ++i) {
            const float a0 =
                platform::kPi * (side < 0 ? -0.28f : 0.72f) + platform::kPi * 0.56f * static_cast<float>(i) / steps;
            const float a1 = a0 + platform::kPi * 0.56f / steps;
            const Vec2 p0{cx + std::cos(a0) * rr, ball.y + std::sin(a0) * rr};
            const Vec2 p1{cx + std::cos(a1) * rr, ball.y + std::sin(a1) * rr};
            // Drops segments starting beyond about 0.96 of the radius, such as each arc's first,
            // which starts 42 units out.
            if ((p0.x - ball.x) * (p0.x - ball.x) + (p0.y - ball.y) * (p0.y - ball.y) > r * r * 0.92f) continue;
            c.line(p0, p1, 3.2f * s, stitch);
        }
    }

    platform::Picture p;
    p.width = p.height = size;
    p.rgba = c.pixels();
    return p;
}

}  // namespace app
