// The result screen's grade medals and the badges (new best, ranked in).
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

// --- Grade medals: bronze, silver, gold ------------------------------------------------------

void medal(PictureCanvas& c, Color light, Color dark, int starsShown) {
    // The disc, its star and the side stars are sized from r, which comes from the height, so the
    // medal stays round whatever the width. At 352 by 240, cx is 176, cy 134.4 and r 86.4.
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float cx = W * 0.5f, cy = H * 0.56f, r = H * 0.36f;
    // The ribbons overlap around the centre and stop at cy, so the disc painted afterwards hides
    // their cut ends. Painted after it, they would lie across the medal's face.
    c.polygon({{cx - r * 0.9f, 0}, {cx - r * 0.2f, 0}, {cx + r * 0.1f, cy}, {cx - r * 0.5f, cy}}, rgb(0xd62839));
    c.polygon({{cx + r * 0.9f, 0}, {cx + r * 0.2f, 0}, {cx - r * 0.1f, cy}, {cx + r * 0.5f, cy}}, rgb(0x1d4ed8));
    // A black glow set 6 lower serves as a soft shadow: after the ribbons, so it darkens them, and
    // before the disc, so the face stays bright.
    c.glow(cx, cy + 6, r * 1.3f, rgb(0x000000, 0.4f));
    c.disc(cx, cy, r, dark);
    c.disc(cx, cy, r * 0.84f, light);
    c.ring(cx, cy, r * 0.72f, 3, dark);
    c.polygon(star(cx, cy, r * 0.5f, r * 0.22f, 5), dark);
    c.polygon(star(cx, cy - 2, r * 0.44f, r * 0.19f, 5), rgb(0xffffff, 0.55f));
    c.ellipse(cx - r * 0.35f, cy - r * 0.45f, r * 0.25f, r * 0.1f, rgb(0xffffff, 0.5f));
    // Stars beside the medal by grade: none, two either side, and a third below for the best.
    if (starsShown >= 2) {
        // These sit 1.55 r from the centre and reach 0.28 r further. At 352 by 240 the left one
        // stays between about 18 and 66, clear of the disc, which starts near 90.
        c.polygon(star(cx - r * 1.55f, cy - r * 0.3f, r * 0.28f, r * 0.12f, 5), light);
        c.polygon(star(cx + r * 1.55f, cy - r * 0.3f, r * 0.28f, r * 0.12f, 5), light);
    }
    if (starsShown >= 3) c.polygon(star(cx, cy + r * 1.2f, r * 0.2f, r * 0.09f, 5), light);
}

const PictureRegistration kGradeLow("ResultGradeLow", 352, 240,
                                    [](PictureCanvas& c) { medal(c, rgb(0xe0995e), rgb(0x8a4b22), 0); });
const PictureRegistration kGradeMiddle("ResultGradeMiddle", 352, 240,
                                       [](PictureCanvas& c) { medal(c, rgb(0xe5e7eb), rgb(0x7b8494), 2); });
const PictureRegistration kGradeHigh("ResultGradeHigh", 352, 240,
                                     [](PictureCanvas& c) { medal(c, rgb(0xffd84d), rgb(0xb7791f), 3); });

// --- Badges --------------------------------------------------------------------------------

const PictureRegistration kNewBadge("NewBadge", 220, 120, [](PictureCanvas& c) {
    // The burst spans x 46 to 174, inside the plate's 32 to 188, so its points show above and
    // below the plate but not at the sides.
    c.polygon(star(110, 60, 64, 48, 14), rgb(0xff3b30));
    c.shadow(34, 32, 152, 60, 14, 6, rgb(0x000000, 0.3f));
    c.rect(32, 30, 156, 60, rgb(0xe11d48), 14);
    c.rect(36, 34, 148, 22, rgb(0xffffff, 0.18f), 10);
    // "NEW" in strokes.
    const Color w = rgb(0xffffff);
    const float t = 7;
    // The letters run from x 52 to 168 and y 40 to 80, leaving 20 beside them and 10 above and
    // below on the plate. These are fixed pixels, so a new canvas size means new numbers.
    c.line({52, 80}, {52, 40}, t, w), c.line({52, 40}, {80, 80}, t, w), c.line({80, 80}, {80, 40}, t, w);
    c.line({98, 40}, {98, 80}, t, w), c.line({98, 40}, {120, 40}, t, w), c.line({98, 60}, {116, 60}, t, w);
    c.line({98, 80}, {120, 80}, t, w);
    c.line({132, 40}, {140, 80}, t, w), c.line({140, 80}, {150, 54}, t, w), c.line({150, 54}, {160, 80}, t, w);
    c.line({160, 80}, {168, 40}, t, w);
});

const PictureRegistration kRankinBadge("RankinBadge", 240, 120, [](PictureCanvas& c) {
    // Ribbon tails, notched at half height and mirrored about x 120. They reach 12 under the
    // plate, which must come later to cover their inner ends.
    c.polygon({{10, 40}, {50, 40}, {50, 96}, {10, 96}, {24, 68}}, rgb(0xb7791f));
    c.polygon({{230, 40}, {190, 40}, {190, 96}, {230, 96}, {216, 68}}, rgb(0xb7791f));
    c.shadow(40, 30, 160, 62, 12, 6, rgb(0x000000, 0.3f));
    c.rect(38, 28, 164, 62, rgb(0xf6b93b), 12);
    c.rect(42, 32, 156, 24, rgb(0xffffff, 0.25f), 10);
    // A crown: the ranking's mark.
    c.polygon({{88, 78}, {84, 42}, {102, 58}, {120, 36}, {138, 58}, {156, 42}, {152, 78}}, rgb(0xfff3c4));
    // The band covers the crown's lower edge at y 78, and the three jewels sit exactly on the
    // polygon's outer and middle tips.
    c.rect(86, 76, 68, 8, rgb(0x8a5a12), 2);
    c.disc(120, 36, 5, rgb(0xe11d48)), c.disc(84, 42, 4, rgb(0x2563eb)), c.disc(156, 42, 4, rgb(0x2563eb));
});

}  // namespace
