// Pictures of the ranking screen and the account screens: the ranking's night-stadium
// background with its spotlights, the gold, silver and bronze crowns of ranks 1 to 3 and the
// plain plate the other pages put behind those rows' numbers, the row plate, the section tabs
// (chosen and not), and the account screens' background with its key.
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

// A stadium at night seen from the stands: spotlight beams from the light towers, a trophy's
// glow in the middle, and the field far below; dark enough for white rows on top.
void drawRankingBack(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 540;
    c.verticalGradient(0, H, rgb(0x140c2e), rgb(0x2a1650));
    scenes::pictures::starField(c, 90, H * 0.35f, 701);
    // Beams from the two towers, crossing high up.
    for (int side = -1; side <= 1; side += 2) {
        const float x = W * 0.5f + static_cast<float>(side) * W * 0.46f, y = H * 0.93f;
        for (int i = 0; i < 3; ++i) {
            const float spread = 0.10f + 0.07f * static_cast<float>(i);
            const float tx = W * 0.5f - static_cast<float>(side) * W * (0.05f + spread);
            c.polygon({{x - 6 * s, y}, {x + 6 * s, y}, {tx + 40 * s, 0}, {tx - 40 * s, 0}},
                      rgb(0xfff3c4, 0.05f + 0.02f * static_cast<float>(i)));
        }
        c.rect(x - 3 * s, y, 6 * s, H - y, rgb(0x0b0820));
        c.rect(x - 22 * s, y - 10 * s, 44 * s, 14 * s, rgb(0xfffbeb), 3 * s);
        c.glow(x, y - 3 * s, 60 * s, rgb(0xfff3c4, 0.35f));
    }
    // A laurel of soft leaves around the middle, where the list stands.
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 9; ++i) {
            const float a = kPi * (0.62f + 0.07f * static_cast<float>(i));
            const float cx = W * 0.5f + static_cast<float>(side) * std::cos(a) * W * 0.47f;
            const float cy = H * 0.5f - std::sin(a) * H * 0.36f + H * 0.02f;
            c.ellipse(cx, cy, 9 * s, 18 * s, rgb(0xf6b93b, 0.10f));
        }
    c.glow(W * 0.5f, H * 0.5f, W * 0.55f, rgb(0x7c3aed, 0.18f));
    // The field below the stands.
    c.ellipse(W * 0.5f, H * 1.04f, W * 0.85f, H * 0.08f, rgb(0x14532d));
    c.ellipse(W * 0.5f, H * 1.05f, W * 0.65f, H * 0.06f, rgb(0x1f7a43));
}

// A crown on a round plate: gold, silver or bronze.
void crown(PictureCanvas& c, Color face, Color dark, Color jewel) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float cx = W * 0.5f, cy = H * 0.5f, r = H * 0.46f;
    c.shadow(cx - r, cy - r + 3, 2 * r, 2 * r, r, 4, rgb(0x000000, 0.35f));
    c.disc(cx, cy, r, dark);
    c.disc(cx, cy, r * 0.86f, face);
    c.ellipse(cx, cy - r * 0.35f, r * 0.6f, r * 0.3f, rgb(0xffffff, 0.3f));
    const float w = r * 1.1f, top = cy - r * 0.45f, base = cy + r * 0.4f;
    c.polygon({{cx - w * 0.5f, base},
               {cx - w * 0.55f, top},
               {cx - w * 0.22f, cy - r * 0.05f},
               {cx, top - r * 0.12f},
               {cx + w * 0.22f, cy - r * 0.05f},
               {cx + w * 0.55f, top},
               {cx + w * 0.5f, base}},
              dark);
    c.rect(cx - w * 0.5f, base - r * 0.08f, w, r * 0.16f, dark, 2);
    c.disc(cx, top - r * 0.12f, r * 0.09f, jewel);
    c.disc(cx - w * 0.55f, top, r * 0.07f, jewel);
    c.disc(cx + w * 0.55f, top, r * 0.07f, jewel);
    c.disc(cx, base - r * 0.2f, r * 0.08f, rgb(0xffffff, 0.7f));
}

const PictureRegistration kRankingBack("RankingBack", 540, 960, drawRankingBack);
const PictureRegistration kRankGold("RankGold", 96, 96,
                                    [](PictureCanvas& c) { crown(c, rgb(0xffd84d), rgb(0xb7791f), rgb(0xe11d48)); });
const PictureRegistration kRankSilver("RankSilver", 96, 96,
                                      [](PictureCanvas& c) { crown(c, rgb(0xe5e7eb), rgb(0x6b7280), rgb(0x2563eb)); });
const PictureRegistration kRankBronze("RankBronze", 96, 96,
                                      [](PictureCanvas& c) { crown(c, rgb(0xf0a868), rgb(0x8a4b1f), rgb(0x16a34a)); });
// Behind the number of rows 1..3 on pages 2..5: a quiet plate in the row's own colours, so
// the number reads on it and an empty row shows just a slot.
const PictureRegistration kRankPlain("RankPlain", 96, 96, [](PictureCanvas& c) {
    c.disc(48, 48, 40, rgb(0xdfe2f2));
    c.ring(48, 48, 40, 3, rgb(0xa9adcc));
    c.ellipse(48, 32, 26, 11, rgb(0xffffff, 0.55f));
});

// One row of the list, drawn at the row's own proportions (1040 x 62) so its ends stay round.
const PictureRegistration kRankRow("RankRow", 520, 31, [](PictureCanvas& c) {
    c.rect(0, 0, 520, 31, rgb(0xc7c9d9), 10);
    c.rect(1.5f, 1.5f, 517, 28, rgb(0xffffff), 9);
    c.rect(4, 3, 512, 9, rgb(0xffffff, 0.6f), 6);
    c.rect(4, 18, 512, 10, rgb(0xe4e6f0), 6);
});

// Section tabs, 196 x 110 on the canvas: lit when chosen, dim when not.
void tab(PictureCanvas& c, Color top, Color bottom, Color rim) {
    c.rect(0, 3, 98, 52, rim, 12);
    c.rect(0, 0, 98, 50, bottom, 12);
    c.rect(3, 3, 92, 24, top, 10);
    c.rect(8, 5, 82, 8, rgb(0xffffff, 0.3f), 5);
}
const PictureRegistration kSectionOn("SectionOn", 98, 55,
                                     [](PictureCanvas& c) { tab(c, rgb(0xf59e0b), rgb(0xc2410c), rgb(0x7c2d12)); });
const PictureRegistration kSectionOff("SectionOff", 98, 55,
                                      [](PictureCanvas& c) { tab(c, rgb(0x5b4b9a), rgb(0x3b2f72), rgb(0x1e1740)); });

// The account screens: a deep blue evening with a scatter of stars, a faint key low on the
// right (out of the way of the fields and cards), and the field at the bottom.
void drawAccountBack(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height()), s = W / 540;
    c.verticalGradient(0, H, rgb(0x0c1f3f), rgb(0x16406e));
    scenes::pictures::starField(c, 70, H * 0.45f, 907);
    c.glow(W * 0.5f, H * 0.3f, 230 * s, rgb(0x60a5fa, 0.2f));
    // The key, tilted: a ring, its shaft and two teeth.
    const Color key = rgb(0xffffff, 0.05f);
    const float kx = W * 0.8f, ky = H * 0.66f, r = 34 * s;
    c.ring(kx, ky, r, 12 * s, key);
    const Vec2 dir{-0.55f, 0.83f}, side{0.83f, 0.55f};
    const Vec2 a{kx + dir.x * r, ky + dir.y * r}, b{kx + dir.x * (r + 120 * s), ky + dir.y * (r + 120 * s)};
    c.line(a, b, 11 * s, key);
    for (float t : {0.7f, 0.88f}) {
        const Vec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        c.line(p, {p.x + side.x * 22 * s, p.y + side.y * 22 * s}, 9 * s, key);
    }
    c.ellipse(W * 0.5f, H * 1.03f, W * 0.8f, H * 0.07f, rgb(0x1f6f43));
    c.ellipse(W * 0.5f, H * 1.04f, W * 0.6f, H * 0.05f, rgb(0x2f8f57));
}
const PictureRegistration kAccountBack("AccountBack", 540, 960, drawAccountBack);

}  // namespace
