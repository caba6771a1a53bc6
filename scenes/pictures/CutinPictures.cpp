// The home-run cut-in: its band and the heroine's bust in every hat and uniform.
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
using namespace scenes::pictures;

// --- The home-run cut-in ---------------------------------------------------------------------

const PictureRegistration kCutinBand("CutinBand", 540, 150, [](PictureCanvas& c) {
    c.verticalGradient(0, 150, rgb(0xff4d2e), rgb(0xf7c31a));
    // Speed streaks slanting towards the heroine's side.
    for (int i = 0; i < 22; ++i) {
        const float y = 12 + 126 * hash(i + 3000), x = 540 * hash(i + 3100), len = 40 + 120 * hash(i + 3200);
        c.line({x, y}, {x + len, y - len * 0.15f}, 2 + 3 * hash(i + 3300), rgb(0xffffff, 0.35f));
    }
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
    Color body, trim;
};
// The uniforms' colours as the 3D ones (code 0: her white shirt with the skirt's blue).
constexpr Outfit kOutfits[] = {{rgb(0xfafafa), rgb(0x3340a0)}, {rgb(0xf7f7f7), rgb(0xd92626)},
                               {rgb(0xf280a6), rgb(0xffffff)}, {rgb(0x26994d), rgb(0xffd933)},
                               {rgb(0x1f1f4d), rgb(0xe6bf33)}, {rgb(0xffcc1a), rgb(0x1a1a1a)}};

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
        c.polygon(dome(150, 114, 66, 56), rgb(0x1a4dd9));
        c.ellipse(150, 84, 36, 20, rgb(0x3b82f6, 0.5f));
        c.disc(150, 58, 6, rgb(0xf7f7f7));
        c.ellipse(150, 116, 76, 11, rgb(0x0d2680));
        break;
    }
    case 5:  // Christmas hat: red, white trim and pompom
        c.polygon({{92, 108}, {126, 30}, {176, 8}, {214, 40}, {208, 108}}, rgb(0xd91a1a));
        c.ellipse(150, 108, 66, 14, rgb(0xf7f7f7));
        c.disc(216, 44, 16, rgb(0xf7f7f7));
        break;
    default:
        break;
    }
}

void drawHeroine(PictureCanvas& c, int hat, int cloth) {
    const Color skin = rgb(0xffd9bf), skinShade = rgb(0xf2b999), hair = rgb(0x5a336e), hairDark = rgb(0x3d2150);
    const Color tie = rgb(0xf24d73), eyes = rgb(0x1f1433);
    const Outfit& outfit = kOutfits[cloth >= 0 && cloth < 6 ? cloth : 0];
    c.polygon(star(150, 150, 148, 108, 16), rgb(0xfff176, 0.85f));
    c.glow(150, 150, 130, rgb(0xffffff, 0.6f));
    // The ponytail and its tie, and the hair behind the head.
    c.ellipse(214, 162, 26, 58, hairDark);
    c.disc(206, 112, 11, tie);
    c.ellipse(150, 128, 70, 78, hair);
    // The bat over her right shoulder.
    c.line({60, 300}, {40, 60}, 16, rgb(0xc58a4a));
    c.line({58, 290}, {55, 250}, 18, rgb(0x3f3f46));
    // The uniform: shoulders, collar, trim and a number.
    c.polygon({{40, 300}, {60, 232}, {110, 210}, {190, 210}, {240, 232}, {260, 300}}, outfit.body);
    c.polygon({{125, 210}, {150, 246}, {175, 210}}, skin);
    c.line({122, 208}, {150, 248}, 5, outfit.trim), c.line({178, 208}, {150, 248}, 5, outfit.trim);
    c.line({62, 236}, {108, 212}, 4, rgb(0x000000, 0.15f)), c.line({238, 236}, {192, 212}, 4, rgb(0x000000, 0.15f));
    c.line({196, 262}, {206, 252}, 5, outfit.trim), c.line({206, 252}, {206, 288}, 5, outfit.trim);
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
    drawHat(c, hat);
    // Open eyes with a highlight, then brows, cheeks.
    for (int side = -1; side <= 1; side += 2) {
        const float ex = 150 + 22 * static_cast<float>(side);
        c.ellipse(ex, 148, 9, 13, eyes);
        c.disc(ex - 3, 143, 3.5f, rgb(0xffffff));
        arc(c, ex, 134, 12, kPi * 1.2f, kPi * 1.8f, 2.5f, hairDark);
        c.ellipse(150 + 36 * static_cast<float>(side), 168, 11, 6, rgb(0xff8fa3, 0.7f));
    }
    // The smile: an open mouth with a tongue.
    c.polygon({{128, 170}, {172, 170}, {166, 182}, {150, 190}, {134, 182}}, rgb(0xb91c1c));
    c.ellipse(150, 184, 10, 5, rgb(0xff7a8a));
    c.line({128, 170}, {172, 170}, 3, rgb(0x7f1d1d));
    c.line({148, 158}, {152, 160}, 2, skinShade);  // nose
}

// Every hat with every uniform, drawn only when a stage shows it.
struct CutinPictures {
    CutinPictures() {
        for (int hat = 0; hat < 6; ++hat)
            for (int cloth = 0; cloth < 6; ++cloth) {
                platform::PictureRegistry::global().registerPicture(
                    game::PlayCallouts::cutinPicture(hat, cloth), 300, 300,
                    [hat, cloth](PictureCanvas& c) { drawHeroine(c, hat, cloth); });
            }
    }
};
const CutinPictures kCutinHeroines;

}  // namespace
