// The pictures of the screens before play: the logo, the title's night city and banner, the
// home screen's name plate, icons and speech bubbles, and the profile pages' backgrounds and
// photo frame. Drawn by our own code in the flat style of the stage and result pictures.
#include <algorithm>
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
using scenes::pictures::arc;
using scenes::pictures::hash;
using scenes::pictures::rgb;
using scenes::pictures::star;
using scenes::pictures::starField;

// A baseball: white with its two red seams.
void baseball(PictureCanvas& c, float x, float y, float r) {
    // The parts go down from back to front: halo, ball, shading, seams, stitches. Sizes are all
    // shares of r, so the same code serves the logo, the title and the small sign in a speech
    // bubble. The halo reaches 1.6 r, so a caller needs room beyond the ball itself.
    c.glow(x, y, r * 1.6f, rgb(0xffffff, 0.35f));
    c.disc(x, y, r, rgb(0xf8fafc));
    c.ellipse(x + r * 0.25f, y + r * 0.3f, r * 0.6f, r * 0.45f, rgb(0xe2e8f0, 0.7f));
    // Both seams are pieces of circles centred outside the ball, 1.25 r to the side with radius
    // 0.95 r, so they come within 0.3 r of the middle. At the ends of the 0.75 radian span they
    // are about 0.85 r from the ball's centre, which keeps them on the white.
    arc(c, x - r * 1.25f, y, r * 0.95f, -0.75f, 0.75f, r * 0.07f, rgb(0xdc2626));
    arc(c, x + r * 1.25f, y, r * 0.95f, kPi - 0.75f, kPi + 0.75f, r * 0.07f, rgb(0xdc2626));
    // Five stitches per seam, at angles from -0.6 to 0.6, inside the seam's own span of 0.75 so
    // that none hangs past its end.
    for (int i = -2; i <= 2; ++i) {
        const float a = static_cast<float>(i) * 0.3f;
        // The offset is worked out for the left seam and mirrored by the sign: side 1 gives the
        // left one, side -1 the right. At angle 0 that is x - 0.3 r and x + 0.3 r. These numbers
        // repeat those of the arcs above and must change with them.
        for (int side = -1; side <= 1; side += 2) {
            const float cx = x + static_cast<float>(side) * (-1.25f * r + std::cos(a) * 0.95f * r);
            const float cy = y + std::sin(a) * 0.95f * r;
            c.line({cx - r * 0.08f, cy - r * 0.06f}, {cx + r * 0.08f, cy + r * 0.06f}, r * 0.04f, rgb(0xb91c1c));
        }
    }
}

// A skyline along `base`: buildings of the given colour, lit windows on the near row.
void skyline(PictureCanvas& c, float base, float minH, float maxH, Color body, bool windows, int seed, float s) {
    const float W = static_cast<float>(c.width());
    float x = -8 * s;
    // The row ends when x passes the right edge, not after a set number of buildings. It starts at
    // -8 s so the first house is cut by the left edge. A scale of zero would never move x, so s
    // must be positive.
    for (int i = 0; x < W; ++i) {
        // Width, height and antenna read hash at offsets 0, 50 and 90 from the seed. The same seed
        // therefore gives the same city, and the three choices use different numbers as long as a
        // row has fewer than 40 buildings.
        const float bw = (24 + hash(seed + i) * 34) * s;
        const float bh = minH + hash(seed + i + 50) * (maxH - minH);
        const float top = base - bh;
        // The wall goes 2 s below the base line, so no sliver of sky shows between a building and
        // the ground.
        c.rect(x, top, bw, bh + 2 * s, body);
        if (hash(seed + i + 90) > 0.7f) c.line({x + bw / 2, top}, {x + bw / 2, top - 14 * s}, 2 * s, body);
        // The margins keep a pane inside its wall: a column starts more than 7 s before the right
        // side and a pane is 3.5 s wide; a row starts more than 6 s above the base and a pane is 5
        // s high. Whether a pane is lit depends on its position and the seed, not on a running
        // random state.
        if (windows)
            for (float wy = top + 7 * s; wy < base - 6 * s; wy += 11 * s)
                for (float wx = x + 4 * s; wx < x + bw - 7 * s; wx += 9 * s)
                    if (hash(static_cast<int>(wx * 7 + wy * 13) + seed) > 0.5f)
                        c.rect(wx, wy, 3.5f * s, 5 * s, rgb(0xffd966, 0.9f));
        x += bw + 5 * s;
    }
}

// --- The logo --------------------------------------------------------------------------------

// The game's emblem: a ball bursting out of a night skyline, in a gold-ringed badge.
void drawLogoMark(PictureCanvas& c) {
    // Lengths are designed for a width of 512 and scaled by s. The centre uses W / 2 for y as
    // well, so the picture has to be square.
    const float W = static_cast<float>(c.width()), s = W / 512, cx = W / 2, cy = W / 2, r = 236 * s;
    c.glow(cx, cy, r * 1.05f, rgb(0xffb347, 0.35f));
    // Three discs from large to small leave two rings uncovered: at full size the radii are 236,
    // about 224 and about 208. The smallest is the field that the sky is painted on.
    c.disc(cx, cy, r, rgb(0xb7791f));
    c.disc(cx, cy, r * 0.95f, rgb(0xffd84d));
    c.disc(cx, cy, r * 0.88f, rgb(0x1e1b4b));
    // Inside the badge: sky, stars, the skyline cut off by the badge's round edge.
    const float inner = r * 0.88f;
    // The sky is laid in strips one unit high, each as wide as the circle at that height, which
    // gives a gradient with a round edge without any clipping.
    for (int y = static_cast<int>(cy - inner); y < static_cast<int>(cy + inner); ++y) {
        const float t = (static_cast<float>(y) - (cy - inner)) / (2 * inner);
        // Half the chord at this row, by Pythagoras. The max with 0 matters on the first row: at
        // width 512 the circle starts at y = 48.32, the loop at 48, and 207.68 squared less 208
        // squared is negative, so the root would not be a number.
        const float half =
            std::sqrt(std::max(0.0f, inner * inner - (static_cast<float>(y) - cy) * (static_cast<float>(y) - cy)));
        const Color top = rgb(0x1e1b4b), bottom = rgb(0xf97316);
        // The blend holds the dark colour for the top quarter, then runs to full orange at t =
        // 0.85. At t = 0.55, for example, k is 0.5 and the row is an even mix.
        const float k = std::clamp((t - 0.25f) / 0.6f, 0.0f, 1.0f);
        const Color col{top.r + (bottom.r - top.r) * k, top.g + (bottom.g - top.g) * k, top.b + (bottom.b - top.b) * k,
                        1};
        c.rect(cx - half, static_cast<float>(y), half * 2, 1, col);
    }
    // Taking the absolute value of the sine folds the full turn into the upper half, so no star
    // falls below the centre. The distance is scaled by 0.8 of the inner radius to hold them away
    // from the gold ring.
    for (int i = 0; i < 30; ++i) {
        const float a = hash(i + 40) * 2 * kPi, d = hash(i + 80) * inner * 0.8f;
        const float x = cx + std::cos(a) * d, y = cy - std::abs(std::sin(a)) * d * 0.9f;
        c.disc(x, y, (1 + hash(i) * 1.6f) * s, rgb(0xffffff, 0.6f + 0.4f * hash(i + 7)));
    }
    // The skyline, clipped by hand to the badge: each building is kept inside the circle.
    for (int row = 0; row < 2; ++row) {
        // Row 0 is the taller, lighter one behind; row 1 is painted over it, darker and with
        // windows. The order of the loop is what puts them in depth.
        const Color body = row == 0 ? rgb(0x5b3f86) : rgb(0x221a3a);
        const float base = cy + inner * 0.75f;
        float x = cx - inner;
        for (int i = 0; x < cx + inner; ++i) {
            // Adding 40 per row gives the front row different hash numbers from the back row, so
            // their outlines don't repeat each other.
            const int k = row * 40 + i;
            const float bw = (28 + hash(k) * 30) * s;
            const float bh = (row == 0 ? 110 : 70) * s + hash(k + 9) * (row == 0 ? 90 : 80) * s;
            // dx is the distance from the badge's middle to the building's farther side, where the
            // round edge is highest. A building 40 wide whose middle is 100 from the centre has dx
            // = 120, so at full size its foot is cut at about 256 + 169.5 = 425.5.
            const float mid = x + bw / 2, dx = std::abs(mid - cx) + bw / 2;
            const float edge = cy + std::sqrt(std::max(0.0f, inner * inner - dx * dx));
            const float bottom = std::min(base + 80 * s, edge);
            // Near the sides the round edge can lie above the roof; the height would then be
            // negative, so such a building is skipped.
            if (bottom > base - bh) c.rect(x, base - bh, bw, bottom - (base - bh), body);
            // The rows of windows stop at the cut foot, not at the base line, so none is lit below
            // the badge's edge. For a skipped building the first row already starts past that
            // limit and nothing is drawn.
            if (row == 1)
                for (float wy = base - bh + 8 * s; wy < bottom - 8 * s; wy += 13 * s)
                    for (float wx = x + 5 * s; wx < x + bw - 8 * s; wx += 10 * s)
                        if (hash(static_cast<int>(wx * 5 + wy * 11)) > 0.5f)
                            c.rect(wx, wy, 4 * s, 6 * s, rgb(0xffd966));
            // The advance is outside the test above, so a skipped building still takes its place
            // and the loop goes on to the right side.
            x += bw + 6 * s;
        }
    }
    // The ball's flight: a flaming trail from the lower left, debris where it broke through.
    const float bx = cx + 60 * s, by = cy - 70 * s, br = 62 * s;
    // Nine lines with spread starts share one end just behind the ball. They narrow from 50 s to
    // 10 s as they go, so the later, thinner ones leave the edges of the earlier ones in view and
    // the colours read as layered flame.
    for (int i = 0; i < 9; ++i) {
        const float t = static_cast<float>(i) / 8;
        const float w = (50 - 40 * t) * s;
        c.line({cx - 170 * s + 40 * s * t, cy + 120 * s - 30 * s * t}, {bx - 20 * s, by + 20 * s}, w,
               i % 2 ? rgb(0xfde047, 0.5f) : rgb(0xf97316, 0.45f));
    }
    // The pale burst reaches 2.1 ball radii and the orange one 1.7, so the first shows as a hot
    // rim round the second. Both must come before the ball, which covers their middle.
    c.polygon(star(bx, by, br * 2.1f, br * 1.2f, 12, 0.2f), rgb(0xfff3c4, 0.9f));
    c.polygon(star(bx, by, br * 1.7f, br * 1.1f, 12), rgb(0xffb020));
    // Eight chunks, one per 45 degrees, start 2.2 ball radii out, just past the tips of the burst,
    // with the extra distance varied by hash.
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4 + 0.3f, d = br * (2.2f + hash(i + 300) * 0.6f);
        c.rect(bx + std::cos(a) * d, by + std::sin(a) * d, 12 * s, 9 * s, rgb(0x3b2a5e));
    }
    baseball(c, bx, by, br);
    // The bat, crossing the badge below the ball.
    c.line({cx - 150 * s, cy + 150 * s}, {cx + 130 * s, cy + 40 * s}, 26 * s, rgb(0x7c4a1e));
    // The lighter wood is thinner than the dark line under it and sits 2 s higher, which leaves an
    // outline that is heavier on the lower side and makes the bat look round.
    c.line({cx - 150 * s, cy + 148 * s}, {cx + 128 * s, cy + 38 * s}, 18 * s, rgb(0xd69e5b));
    c.line({cx - 168 * s, cy + 158 * s}, {cx - 120 * s, cy + 138 * s}, 20 * s, rgb(0x27272a));
    // This highlight lies on the gold band, between 0.88 r and 0.95 r. It comes last because the
    // bat's grip runs out over that band and the ring has to pass above it.
    c.ring(cx, cy, r * 0.91f, 5 * s, rgb(0xfff3c4, 0.8f));
}
const PictureRegistration kLogoMark("LogoMark", 512, 512, drawLogoMark);

// --- The title -------------------------------------------------------------------------------

// The city at night under a blasted sky: a ball flies up from the bottom left, buildings burn
// where earlier balls came down.
void drawTitleBack(PictureCanvas& c) {
    // Places are shares of the width or height, while small sizes use s, which is 1 at the
    // registered width of 540. The scene is painted from far to near, so moving a step changes
    // what hides what.
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 540;
    c.verticalGradient(0, H * 0.35f, rgb(0x0b0a2a), rgb(0x3b1c6b));
    // This gradient starts with the colour the one above ends with, and at the same height, so the
    // two meet without a visible seam.
    c.verticalGradient(H * 0.35f, H * 0.72f, rgb(0x3b1c6b), rgb(0xff7a3d));
    c.rect(0, H * 0.72f, W, H * 0.28f, rgb(0x1a1426));
    starField(c, 120, H * 0.4f, 4000);
    c.glow(W * 0.14f, H * 0.07f, 80 * s, rgb(0xfff2c8, 0.5f));
    c.disc(W * 0.14f, H * 0.07f, 30 * s, rgb(0xfff7dc));
    c.disc(W * 0.125f, H * 0.062f, 26 * s, rgb(0x2d1a5c, 0.25f));
    // The far row stands higher and has no windows. It goes down before the fires, so they burn in
    // front of it, and the near row painted after them hides their lower parts.
    skyline(c, H * 0.74f, H * 0.12f, H * 0.3f, rgb(0x6b4a8a), false, 4100, s);
    // Fires where the balls came down.
    for (int i = 0; i < 4; ++i) {
        // One fire per quarter of the width: the first lies between 0.12 W and 0.17 W, the last
        // between 0.87 W and 0.92 W. The hash part shifts them a little so they don't look evenly
        // set out.
        const float x = W * (0.12f + 0.25f * static_cast<float>(i) + 0.05f * hash(i + 4200));
        const float y = H * (0.58f + 0.06f * hash(i + 4210));
        c.glow(x, y, (60 + 30 * hash(i)) * s, rgb(0xff9a3c, 0.55f));
        c.polygon(star(x, y, 26 * s, 12 * s, 9, hash(i) * 2), rgb(0xffd166, 0.85f));
        for (int k = 0; k < 5; ++k)
            c.rect(x + (hash(i * 9 + k) - 0.5f) * 70 * s, y - (10 + 40 * hash(i * 9 + k + 3)) * s, 6 * s, 5 * s,
                   rgb(0x1f1530));
    }
    skyline(c, H * 0.78f, H * 0.08f, H * 0.22f, rgb(0x241a38), true, 4300, s);
    // The near ground starts exactly at the base of the near row and covers the part of the walls
    // that reaches below it.
    c.rect(0, H * 0.78f, W, H * 0.22f, rgb(0x120d1c));
    c.rect(0, H * 0.80f, W, 3 * s, rgb(0xffb347, 0.55f));
    // The ball's flight, a widening arc of fire up to the ball high on the right.
    const Vec2 from{-W * 0.02f, H * 0.76f}, mid{W * 0.35f, H * 0.52f}, to{W * 0.76f, H * 0.5f};
    // The path is a quadratic Bezier curve cut into 24 straight pieces, since one line has one
    // width and one colour and both must grow towards the ball. It starts left of the picture so
    // that its first end is out of sight.
    for (int i = 0; i < 24; ++i) {
        const float t0 = static_cast<float>(i) / 24, t1 = static_cast<float>(i + 1) / 24;
        // The curve bends towards mid but doesn't pass through it. At t = 0.5 the weights are
        // 0.25, 0.5 and 0.25, which gives 0.36 W and 0.575 H, or about (194, 552) at 540 by 960.
        auto bez = [&](float t) {
            const float u = 1 - t;
            return Vec2{u * u * from.x + 2 * u * t * mid.x + t * t * to.x,
                        u * u * from.y + 2 * u * t * mid.y + t * t * to.y};
        };
        // Width and strength follow the far end of the piece. With t1 = 0.5 the orange is 19 s
        // wide and the yellow core 9 s; at the ball they are 34 s and 16 s.
        c.line(bez(t0), bez(t1), (4 + 30 * t1) * s, rgb(0xf97316, 0.25f + 0.4f * t1));
        c.line(bez(t0), bez(t1), (2 + 14 * t1) * s, rgb(0xfde047, 0.3f + 0.5f * t1));
    }
    // The burst and the ball are centred on the curve's end point, so moving that point moves the
    // whole flight with them.
    c.polygon(star(to.x, to.y, 70 * s, 40 * s, 14, 0.1f), rgb(0xfff3c4, 0.8f));
    baseball(c, to.x, to.y, 30 * s);
    // A darker band at the bottom for the "tap" line.
    c.verticalGradient(H * 0.86f, H, rgb(0x000000, 0), rgb(0x000000, 0.5f));
}
const PictureRegistration kTitleBack("TitleBack", 540, 960, drawTitleBack);

// The ribbon behind the game's name on the title: folded ends, gold edges and sparks.
void drawTitleBanner(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    // The fifth point, at 0.61 H, is halfway between the top and bottom of the tail and pulls its
    // outer side inwards into a notch. The right tail mirrors these numbers: an x of 0.06 W
    // becomes 0.94 W.
    c.polygon({{0, H * 0.3f}, {W * 0.14f, H * 0.3f}, {W * 0.14f, H * 0.92f}, {0, H * 0.92f}, {W * 0.06f, H * 0.61f}},
              rgb(0x991b1b));
    c.polygon({{W, H * 0.3f}, {W * 0.86f, H * 0.3f}, {W * 0.86f, H * 0.92f}, {W, H * 0.92f}, {W * 0.94f, H * 0.61f}},
              rgb(0x991b1b));
    // The small dark triangles are the shaded undersides of the folds. The ribbon's body covers
    // them down to 0.8 H, so what stays in view is the part below it.
    c.polygon({{W * 0.1f, H * 0.86f}, {W * 0.14f, H * 0.92f}, {W * 0.14f, H * 0.78f}}, rgb(0x450a0a));
    c.polygon({{W * 0.9f, H * 0.86f}, {W * 0.86f, H * 0.92f}, {W * 0.86f, H * 0.78f}}, rgb(0x450a0a));
    c.shadow(W * 0.1f, H * 0.14f, W * 0.8f, H * 0.7f, 18, 10, rgb(0x000000, 0.45f));
    c.rect(W * 0.1f, H * 0.1f, W * 0.8f, H * 0.7f, rgb(0xb45309), 18);
    // The inset is 1% of the width and 3% of the height. At 640 by 220 that is 6.4 and 6.6, so the
    // border looks equally thick on all sides.
    c.rect(W * 0.11f, H * 0.13f, W * 0.78f, H * 0.64f, rgb(0xdc2626), 14);
    c.rect(W * 0.11f, H * 0.13f, W * 0.78f, H * 0.28f, rgb(0xf87171, 0.35f), 14);
    c.rect(W * 0.1f, H * 0.1f, W * 0.8f, 6, rgb(0xffd84d));
    c.rect(W * 0.1f, H * 0.8f - 6, W * 0.8f, 6, rgb(0xffd84d));
    // Six sparks sit on each gold edge. The lower ones are moved by 0.068 W, half of the 0.136 W
    // step, so they fall between the upper ones.
    for (int i = 0; i < 6; ++i) {
        const float x = W * (0.16f + 0.136f * static_cast<float>(i));
        c.polygon(star(x, H * 0.1f, 9, 4, 4), rgb(0xfff3c4));
        c.polygon(star(x + W * 0.068f, H * 0.8f, 9, 4, 4), rgb(0xfff3c4));
    }
}
const PictureRegistration kTitleBanner("TitleBanner", 640, 220, drawTitleBanner);

// --- The home screen -------------------------------------------------------------------------

// The plate the player's name and tag sit on: a dark glass plate with a gold rim and a cap.
void drawNamePlate(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    c.shadow(4, 6, W - 8, H - 8, H * 0.3f, 6, rgb(0x000000, 0.45f));
    // The gold plate is covered by a dark one inset by 4, and what remains is the rim. The inner
    // corner radius is smaller so the rim keeps its thickness round the corners. The bottom 4
    // units are left to the shadow.
    c.rect(0, 0, W, H - 4, rgb(0xd69e2e), H * 0.3f);
    c.rect(4, 4, W - 8, H - 12, rgb(0x111a3a, 0.94f), H * 0.27f);
    c.rect(8, 6, W - 16, (H - 12) * 0.45f, rgb(0xffffff, 0.08f), H * 0.24f);
    // The cap badge on the left.
    const float bx = H * 0.5f, by = (H - 4) * 0.5f, br = H * 0.34f;
    c.disc(bx, by, br, rgb(0x1d4ed8));
    c.ring(bx, by, br, 3, rgb(0xffd84d));
    std::vector<Vec2> crown;
    // As y grows downwards, the angles from pi to 2 pi trace the upper half of the ellipse. The
    // polygon closes itself with a straight line between the two ends, which becomes the cap's
    // flat lower edge.
    for (int i = 0; i <= 16; ++i) {
        const float a = kPi + kPi * static_cast<float>(i) / 16;
        crown.push_back({bx + std::cos(a) * br * 0.62f, by + 4 + std::sin(a) * br * 0.55f});
    }
    c.polygon(crown, rgb(0xf8fafc));
    c.ellipse(bx + br * 0.25f, by + 5, br * 0.6f, br * 0.12f, rgb(0xe2e8f0));
    c.disc(bx, by - br * 0.18f, br * 0.12f, rgb(0xdc2626));
}
const PictureRegistration kNamePlate("NamePlate", 380, 96, drawNamePlate);

// Icons on round buttons: a coloured disc with a light rim and the sign in white.
void iconBase(PictureCanvas& c, Color body) {
    // The centre is taken from the width for both axes, so an icon must be square. At 128 the
    // light disc has a radius of about 60 and the coloured one about 54, a rim of 6. Since the
    // base is opaque, an icon calls this first and then draws its sign on top.
    const float W = static_cast<float>(c.width()), r = W * 0.47f, cx = W / 2;
    c.glow(cx, cx + 4, r * 1.06f, rgb(0x000000, 0.35f));
    c.disc(cx, cx, r, rgb(0xffffff));
    c.disc(cx, cx, r * 0.9f, body);
    c.ellipse(cx, cx - r * 0.42f, r * 0.62f, r * 0.32f, rgb(0xffffff, 0.22f));
}

const PictureRegistration kIconGear("IconGear", 128, 128, [](PictureCanvas& c) {
    iconBase(c, rgb(0x475569));
    const Color w = rgb(0xf8fafc);
    // The teeth start at 22 from the centre, well under the hub of radius 30 that is drawn next,
    // so they join it without gaps and stand out to 40.
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4;
        c.line({64 + std::cos(a) * 22, 64 + std::sin(a) * 22}, {64 + std::cos(a) * 40, 64 + std::sin(a) * 40}, 15, w);
    }
    c.disc(64, 64, 30, w);
    // The hole is painted, not cut, so its colour has to be the one given to iconBase.
    c.disc(64, 64, 12, rgb(0x475569));
});

const PictureRegistration kIconPencil("IconPencil", 128, 128, [](PictureCanvas& c) {
    iconBase(c, rgb(0x0ea5e9));
    c.line({44, 84}, {86, 42}, 20, rgb(0xfde047));
    c.line({80, 48}, {90, 38}, 20, rgb(0xf472b6));
    // The sharpened end is a triangle over the blunt end of the shaft, and a smaller dark one
    // shares its corner at (34, 94) to make the lead.
    c.polygon({{34, 94}, {38, 74}, {54, 90}}, rgb(0xfef3c7));
    c.polygon({{34, 94}, {36, 86}, {42, 92}}, rgb(0x1f2937));
});

const PictureRegistration kIconCostume("IconCostume", 128, 128, [](PictureCanvas& c) {
    iconBase(c, rgb(0xdb2777));
    // A jersey with its number.
    c.polygon({{36, 46}, {52, 34}, {76, 34}, {92, 46}, {100, 62}, {86, 68}, {84, 96}, {44, 96}, {42, 68}, {28, 62}},
              rgb(0xf8fafc));
    // The neckline is a triangle in the button's colour, so the jersey seems cut open there;
    // change both colours together.
    c.polygon({{56, 34}, {64, 44}, {72, 34}}, rgb(0xdb2777));
    c.line({60, 60}, {66, 56}, 5, rgb(0x1d4ed8));
    c.line({66, 56}, {66, 84}, 5, rgb(0x1d4ed8));
});

const PictureRegistration kIconProfile("IconProfile", 128, 128, [](PictureCanvas& c) {
    iconBase(c, rgb(0x16a34a));
    c.rect(30, 38, 68, 52, rgb(0xf8fafc), 8);
    c.disc(48, 58, 9, rgb(0x16a34a));
    c.ellipse(48, 78, 13, 8, rgb(0x16a34a));
    for (int i = 0; i < 3; ++i) c.rect(64, 52 + static_cast<float>(i) * 11, 26, 5, rgb(0x86efac), 2);
});

const PictureRegistration kIconRanking("IconRanking", 128, 128, [](PictureCanvas& c) {
    iconBase(c, rgb(0xd97706));
    const Color gold = rgb(0xfde68a);
    c.polygon({{40, 36}, {88, 36}, {84, 64}, {72, 74}, {56, 74}, {44, 64}}, gold);
    // The left handle takes the angles from 90 to 270 degrees and the right one from -90 to 90, so
    // both bulge away from the cup.
    arc(c, 40, 48, 12, kPi * 0.5f, kPi * 1.5f, 5, gold);
    arc(c, 88, 48, 12, -kPi * 0.5f, kPi * 0.5f, 5, gold);
    c.rect(59, 72, 10, 14, gold);
    c.rect(46, 86, 36, 10, gold, 3);
    c.polygon(star(64, 52, 11, 5, 5), rgb(0xd97706));
});

const PictureRegistration kIconPrivacy("IconPrivacy", 128, 128, [](PictureCanvas& c) {
    iconBase(c, rgb(0x6d28d9));
    c.polygon({{64, 28}, {94, 40}, {90, 72}, {64, 100}, {38, 72}, {34, 40}}, rgb(0xf8fafc));
    c.rect(52, 60, 24, 20, rgb(0x6d28d9), 4);
    // The half circle from pi to 2 pi is the upper one. Its centre is on the top edge of the
    // lock's body, at y = 60, so both ends of the shackle meet the body.
    arc(c, 64, 60, 9, kPi, 2 * kPi, 5, rgb(0x6d28d9));
    c.disc(64, 69, 3, rgb(0xf8fafc));
});

const PictureRegistration kIconEye("IconEye", 128, 128, [](PictureCanvas& c) {
    iconBase(c, rgb(0x0f766e));
    c.polygon({{26, 64}, {44, 46}, {64, 40}, {84, 46}, {102, 64}, {84, 82}, {64, 88}, {44, 82}}, rgb(0xf8fafc));
    c.disc(64, 64, 16, rgb(0x0f766e));
    c.disc(64, 64, 7, rgb(0x042f2e));
    c.disc(58, 58, 4, rgb(0xffffff));
});

const PictureRegistration kIconClose("IconClose", 96, 96, [](PictureCanvas& c) {
    iconBase(c, rgb(0xdc2626));
    // This icon is 96 wide rather than 128, so its cross is centred on 48, not 64.
    c.line({32, 32}, {64, 64}, 12, rgb(0xffffff));
    c.line({64, 32}, {32, 64}, 12, rgb(0xffffff));
});

// Speech bubbles: a white bubble with a coloured rim, its tail towards the speaker (the
// heroine on the left, the pitcher on the right), and a small sign of the phrase's mood. The
// phrase itself is the bubble's caption (see SpeechCaption in StartingScene.cpp), so it reads in
// the system font at any size.
using Sign = void (*)(PictureCanvas&, float, float, float, Color);

// The colour has no name because this sign doesn't use it. It stays in the list of parameters so
// that the function fits the Sign type and can stand in the table.
void signBall(PictureCanvas& c, float x, float y, float r, Color) {
    baseball(c, x, y, r);
}
void signStar(PictureCanvas& c, float x, float y, float r, Color col) {
    c.polygon(star(x, y, r, r * 0.45f, 5), col);
}
// Two discs make the lobes and a triangle the point. They overlap, so the colour should be opaque;
// with a translucent one the overlaps would show as darker patches.
void signHeart(PictureCanvas& c, float x, float y, float r, Color col) {
    c.disc(x - r * 0.45f, y - r * 0.2f, r * 0.5f, col);
    c.disc(x + r * 0.45f, y - r * 0.2f, r * 0.5f, col);
    c.polygon({{x - r * 0.93f, y - r * 0.05f}, {x + r * 0.93f, y - r * 0.05f}, {x, y + r * 0.9f}}, col);
}
void signNote(PictureCanvas& c, float x, float y, float r, Color col) {
    c.ellipse(x - r * 0.35f, y + r * 0.55f, r * 0.35f, r * 0.26f, col);
    c.line({x - r * 0.05f, y + r * 0.55f}, {x - r * 0.05f, y - r * 0.75f}, r * 0.16f, col);
    c.line({x - r * 0.05f, y - r * 0.75f}, {x + r * 0.55f, y - r * 0.4f}, r * 0.16f, col);
}
void signFlame(PictureCanvas& c, float x, float y, float r, Color) {
    c.polygon({{x, y - r},
               {x + r * 0.7f, y + r * 0.1f},
               {x + r * 0.5f, y + r * 0.8f},
               {x - r * 0.5f, y + r * 0.8f},
               {x - r * 0.7f, y + r * 0.1f}},
              rgb(0xf97316));
    c.polygon({{x, y - r * 0.3f}, {x + r * 0.35f, y + r * 0.3f}, {x, y + r * 0.8f}, {x - r * 0.35f, y + r * 0.3f}},
              rgb(0xfde047));
}
// The points go round the outline in order, down one side and up the other. The shape has inward
// corners, so changing the order would make its sides cross.
void signBolt(PictureCanvas& c, float x, float y, float r, Color) {
    c.polygon({{x + r * 0.2f, y - r},
               {x - r * 0.6f, y + r * 0.15f},
               {x - r * 0.05f, y + r * 0.15f},
               {x - r * 0.25f, y + r},
               {x + r * 0.6f, y - r * 0.2f},
               {x + r * 0.05f, y - r * 0.2f}},
              rgb(0xfacc15));
}
void signCrown(PictureCanvas& c, float x, float y, float r, Color) {
    c.polygon({{x - r, y + r * 0.6f},
               {x - r, y - r * 0.5f},
               {x - r * 0.45f, y},
               {x, y - r * 0.8f},
               {x + r * 0.45f, y},
               {x + r, y - r * 0.5f},
               {x + r, y + r * 0.6f}},
              rgb(0xf59e0b));
    c.disc(x, y - r * 0.8f, r * 0.16f, rgb(0xef4444));
}
void signSun(PictureCanvas& c, float x, float y, float r, Color) {
    // The rays run from 0.6 r to r and the disc has a radius of 0.48 r, so they begin outside it.
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4;
        c.line({x + std::cos(a) * r * 0.6f, y + std::sin(a) * r * 0.6f}, {x + std::cos(a) * r, y + std::sin(a) * r},
               r * 0.16f, rgb(0xf59e0b));
    }
    c.disc(x, y, r * 0.48f, rgb(0xfbbf24));
}
void signBat(PictureCanvas& c, float x, float y, float r, Color) {
    c.line({x - r * 0.8f, y + r * 0.8f}, {x + r * 0.7f, y - r * 0.7f}, r * 0.32f, rgb(0xb7793f));
    c.line({x - r * 0.9f, y + r * 0.9f}, {x - r * 0.55f, y + r * 0.55f}, r * 0.3f, rgb(0x27272a));
}
void signSparkle(PictureCanvas& c, float x, float y, float r, Color col) {
    c.polygon(star(x, y, r, r * 0.2f, 4), col);
    c.polygon(star(x + r * 0.7f, y - r * 0.6f, r * 0.4f, r * 0.1f, 4), col);
}
// The position in this table decides the sign: bubble picks entry k % 10, so BatterWord1 and
// BatterWord11 both get the ball. Reordering it changes the sign next to existing phrases. The
// size is fixed at 10, and an entry left out at the end would be a null pointer that bubble then
// calls.
constexpr Sign kSigns[10] = {signBall, signStar,  signHeart, signNote, signFlame,
                             signBolt, signCrown, signSun,   signBat,  signSparkle};

// The body takes the upper 78% of the height and the tail hangs in the rest. At 380 by 200 the
// body is 156 high and a left tail goes from around x = 91 to a tip at (45, 196).
void bubble(PictureCanvas& c, bool tailLeft, Color rim, Color tint, int k) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float body = H * 0.78f;
    const float tx = tailLeft ? W * 0.24f : W * 0.76f, dir = tailLeft ? -1.0f : 1.0f;
    c.shadow(6, 8, W - 12, body - 6, 34, 8, rgb(0x000000, 0.35f));
    c.polygon({{tx - 30, body - 12}, {tx + 30, body - 12}, {tx + dir * 46, H - 4}}, rim);
    c.rect(0, 0, W, body, rim, 36);
    c.rect(6, 6, W - 12, body - 12, rgb(0xffffff), 31);
    // The white tail comes last of the four shapes. It starts inside the white body and so wipes
    // out the rim across the tail's mouth, joining the two, while its smaller size leaves a
    // coloured edge along the sides.
    c.polygon({{tx - 22, body - 20}, {tx + 22, body - 20}, {tx + dir * 38, H - 16}}, rgb(0xffffff));
    c.rect(14, body - 40, W - 28, 24, tint, 12);
    // The sign in a badge on the bubble's outer corner.
    const float sx = tailLeft ? W - 36 : 36;
    // The badge is on the side away from the tail. The sign is handed the rim colour, which some
    // signs use and others replace with their own.
    c.disc(sx, 36, 31, rim);
    c.disc(sx, 36, 27, rgb(0xffffff));
    kSigns[k % 10](c, sx, 36, 19, rim);
}

// The constructor does the work: the one object declared with the struct registers forty pictures
// when the program's static objects are set up. A loop is used because the names are numbered.
struct Bubbles {
    Bubbles() {
        auto& registry = platform::PictureRegistry::global();
        // k counts from 0 but the names count from 1, so k = 0 gives BatterWord1 and PitcherWord1,
        // and k = 19 gives BatterWord20 and PitcherWord20.
        for (int k = 0; k < 20; ++k) {
            // The second ten take a second colour of rim, so no two bubbles are alike.
            const Color batterRim = k < 10 ? rgb(0xec4899) : rgb(0xf97316);
            const Color pitcherRim = k < 10 ? rgb(0x2563eb) : rgb(0x0d9488);
            // The number and the colour are captured by value. They belong to one pass of the
            // loop, so a reference would be left dangling when the picture is drawn later.
            registry.registerPicture("BatterWord" + std::to_string(k + 1), 380, 200, [k, batterRim](PictureCanvas& c) {
                bubble(c, true, batterRim, rgb(0xfce7f3, 0.8f), k);
            });
            registry.registerPicture(
                "PitcherWord" + std::to_string(k + 1), 380, 200,
                [k, pitcherRim](PictureCanvas& c) { bubble(c, false, pitcherRim, rgb(0xdbeafe, 0.8f), k); });
        }
    }
} kBubbles;

// The home screen's big play button: an orange plate with a play sign on the left.
const PictureRegistration kPlayPlate("PlayPlate", 360, 90, [](PictureCanvas& c) {
    // The dark plate ends at 90 and the orange one at 80, so a lip of 10 shows below and the
    // button looks raised.
    c.rect(0, 5, 360, 85, rgb(0x9a3412), 30);
    c.rect(0, 0, 360, 80, rgb(0xfb923c), 30);
    c.rect(6, 40, 348, 34, rgb(0xea580c), 20);
    c.rect(14, 5, 332, 22, rgb(0xffffff, 0.35f), 14);
    // One five-pointed star stands at each end, 32 from the side, on the middle line of the orange
    // plate.
    for (int i = 0; i < 2; ++i) {
        const float x = i ? 328.0f : 32.0f;
        c.polygon(star(x, 40, 12, 5, 5), rgb(0xfff7ed));
    }
});

// The text field of the name panel: white, sunk into the card.
const PictureRegistration kFieldBase("FieldBase", 320, 64, [](PictureCanvas& c) {
    c.rect(0, 0, 320, 64, rgb(0x94a3b8), 16);
    c.rect(3, 3, 314, 58, rgb(0xffffff), 14);
    c.rect(3, 3, 314, 10, rgb(0xcbd5e1, 0.8f), 8);
    c.rect(3, 10, 314, 6, rgb(0xe2e8f0, 0.8f));
});

// --- The profile pages -----------------------------------------------------------------------

void profileBack(PictureCanvas& c, Color a, Color b, Color mark, int seed) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    c.verticalGradient(0, H, a, b);
    // Slanted stripes and a scatter of stars and balls, faint, behind the card.
    for (int i = -8; i < 16; ++i) {
        // A stripe moves right by half the height on its way down, 240 at a height of 480.
        // Starting at i = -8, which is x = -288, lets stripes from beyond the left edge fill the
        // lower left corner.
        const float x = static_cast<float>(i) * 36;
        c.polygon({{x, 0}, {x + 16, 0}, {x + 16 + H * 0.5f, H}, {x + H * 0.5f, H}}, rgb(0xffffff, 0.07f));
    }
    // Position and size read hash at offsets 0, 30 and 60, wide enough apart for 14 marks not to
    // share numbers. Every third mark is a ring, which makes five rings and nine stars.
    for (int i = 0; i < 14; ++i) {
        const float x = hash(seed + i) * W, y = hash(seed + i + 30) * H, r = 6 + hash(seed + i + 60) * 10;
        if (i % 3 == 0)
            c.ring(x, y, r, 2, rgb(0xffffff, 0.25f));
        else
            c.polygon(star(x, y, r, r * 0.45f, 5, hash(i) * 2), mark);
    }
    // Bunting across the top, and the field's green hill with its diamond at the bottom.
    for (int i = 0; i < 9; ++i) {
        // Nine flags at steps of W / 8 put the first and last on the picture's edges, where half
        // of each is cut off. At 270 wide the step is 33.75 and a flag is 28, which leaves a small
        // gap.
        const float x = static_cast<float>(i) * W / 8;
        const Color flag = i % 3 == 0 ? rgb(0xffffff, 0.85f) : i % 3 == 1 ? rgb(0xfde047, 0.85f) : rgb(0x1e3a8a, 0.75f);
        c.polygon({{x - 14, 18 + 6 * std::sin(x * 0.05f)}, {x + 14, 20 + 6 * std::sin(x * 0.05f + 0.4f)}, {x, 48}},
                  flag);
    }
    arc(c, W * 0.5f, -60, W * 0.75f, 0.55f, 2.6f, 2, rgb(0xffffff, 0.6f), 24);
    // Both hills are ellipses centred below the bottom edge, so just their crowns show. At a
    // height of 480 the lighter one rises to about y = 413 and the darker to about 451.
    c.ellipse(W * 0.5f, H * 1.02f, W * 0.9f, H * 0.16f, rgb(0x3f9b46));
    c.ellipse(W * 0.5f, H * 1.04f, W * 0.7f, H * 0.1f, rgb(0x2f7a36));
    c.polygon({{W * 0.5f, H * 0.9f}, {W * 0.62f, H * 0.95f}, {W * 0.5f, H}, {W * 0.38f, H * 0.95f}}, rgb(0xc08a4a));
    c.disc(W * 0.5f, H * 0.95f, 4, rgb(0xffffff));
}
const PictureRegistration kProfileBack("ProfileBack", 270, 480, [](PictureCanvas& c) {
    profileBack(c, rgb(0xfb7185), rgb(0xf59e0b), rgb(0xfff7ed, 0.35f), 5000);
});
// The same drawing with other colours; the seed is 100 higher, more than the span of offsets used,
// so the marks are scattered differently.
const PictureRegistration kProfileBack2("ProfileBack2", 270, 480, [](PictureCanvas& c) {
    profileBack(c, rgb(0x3b82f6), rgb(0x14b8a6), rgb(0xecfeff, 0.35f), 5100);
});

// The frame around the character's photo: an instant-photo card with a gold corner tape.
const PictureRegistration kPhotoFrame("PhotoFrame", 300, 340, [](PictureCanvas& c) {
    c.shadow(8, 10, 284, 322, 10, 8, rgb(0x000000, 0.35f));
    // The card is 10 smaller than the picture each way, which leaves space for the shadow at the
    // right and below.
    c.rect(0, 0, 290, 330, rgb(0xfffdf7), 10);
    // The photo's place is filled with a dark colour, not left open, so a photo has to be drawn
    // above this frame to be seen.
    c.rect(18, 18, 254, 254, rgb(0x1f2937), 4);
    c.rect(0, 290, 290, 40, rgb(0xf5f0e1), 10);
    c.polygon({{200, -6}, {270, 4}, {262, 34}, {192, 24}}, rgb(0xfcd34d, 0.85f));
    c.polygon({{20, 306}, {60, 300}, {58, 318}, {18, 322}}, rgb(0xfca5a5, 0.6f));
});

// The card the profile's words sit on.
const PictureRegistration kProfileCard("ProfileCard", 300, 220, [](PictureCanvas& c) {
    c.shadow(6, 8, 288, 208, 18, 8, rgb(0x000000, 0.35f));
    c.rect(0, 0, 292, 212, rgb(0xffffff, 0.96f), 18);
    c.rect(0, 0, 292, 40, rgb(0x1e293b), 18);
    // The header above has rounded corners at its bottom too. Its radius is 18 and its height 40,
    // so the rounding starts at y = 22; this square strip fills from there and gives a straight
    // edge.
    c.rect(0, 22, 292, 18, rgb(0x1e293b));
    // Five rules from y = 62 to 182, 30 apart, with a margin of 16 on both sides of the 292 wide
    // card. Text laid on them has to keep the same step.
    for (int i = 0; i < 5; ++i) c.rect(16, 62 + static_cast<float>(i) * 30, 260, 2, rgb(0xe2e8f0));
    c.polygon(star(268, 20, 10, 4, 5), rgb(0xfde047));
});

}  // namespace
