// The house ads' pictures and words: an advertisement for this game made of its own pictures.
// The banner strip carries one of the stage pictures at a time with a line for it; the
// rewarded video plays the title picture and three stages.
#include "scenes/menus/HouseAds.h"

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

// The strip behind the banner's picture and text: night blue with a lit edge, a frame on the
// left for the picture, and faint diagonal speed lines.
void drawBanner(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    c.rect(0, 0, W, H, rgb(0x0b1430), 10);
    c.rect(2, 2, W - 4, H - 4, rgb(0x1d3f8f), 9);
    c.rect(2, 2, W - 4, H * 0.45f, rgb(0xffffff, 0.08f), 9);
    for (int i = 0; i < 9; ++i) {
        const float x = 120 + static_cast<float>(i) * 44;
        c.line({x, H - 6}, {x + 26, 6}, 5, rgb(0xffffff, 0.05f));
    }
    c.rect(2, H - 6, W - 4, 4, rgb(0xfacc15, 0.9f), 2);
    // The picture's frame (the picture is laid over it, a little inside).
    c.rect(8, 6, 96, H - 12, rgb(0x0b1430), 6);
    c.rect(10, 8, 92, H - 16, rgb(0xfacc15), 5);
}

// The video's opening picture: one swing, and the ball leaves a burst and a falling skyline
// behind it at dusk.
void drawTitle(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    c.verticalGradient(0, H, rgb(0x2b1055), rgb(0xff7a3d));
    c.glow(W * 0.5f, H * 0.78f, W * 0.55f, rgb(0xffd27a, 0.45f));
    // The skyline, some of it in pieces.
    const float tops[] = {0.58f, 0.46f, 0.62f, 0.40f, 0.55f, 0.50f, 0.66f, 0.44f, 0.60f};
    for (int i = 0; i < 9; ++i) {
        const float x = static_cast<float>(i) * W / 9, w = W / 9 - 6;
        c.rect(x + 3, H * tops[i], w, H - H * tops[i], rgb(0x1a0f33));
        for (int r = 0; r < 6; ++r)
            for (int k = 0; k < 2; ++k)
                if ((i + r + k) % 3 != 0)
                    c.rect(x + 10 + static_cast<float>(k) * (w / 2 - 4), H * tops[i] + 12 + static_cast<float>(r) * 22,
                           8, 10, rgb(0xffd27a, 0.7f));
    }
    for (int i = 0; i < 14; ++i) {
        const float a = static_cast<float>(i) * 0.45f;
        const float x = W * 0.6f + std::cos(a) * (40 + 9 * static_cast<float>(i));
        const float y = H * 0.42f - std::sin(a * 1.3f) * 30 - 6 * static_cast<float>(i);
        const float s = 8 + static_cast<float>(i % 4) * 4;
        c.rect(x, y, s, s, rgb(0x3b2a66), 1);
    }
    // The burst where ball met city.
    std::vector<Vec2> star;
    for (int i = 0; i < 24; ++i) {
        const float a = kPi * 2 * static_cast<float>(i) / 24;
        const float r = (i % 2 ? 0.09f : 0.2f) * W;
        star.push_back({W * 0.6f + std::cos(a) * r, H * 0.42f + std::sin(a) * r});
    }
    c.polygon(star, rgb(0xfff1a8, 0.9f));
    c.disc(W * 0.6f, H * 0.42f, W * 0.07f, rgb(0xffffff));
    // The ball streaking up and away, its trail behind it.
    const Vec2 ball{W * 0.82f, H * 0.18f};
    for (int i = 0; i < 6; ++i) {
        const float t = static_cast<float>(i) / 6;
        c.line({W * 0.16f + (ball.x - W * 0.16f) * t, H * 0.88f + (ball.y - H * 0.88f) * t}, ball, 30 * (1 - t) + 4,
               rgb(0xffffff, 0.07f));
    }
    c.disc(ball.x, ball.y, 30, rgb(0xfafafa));
    c.ring(ball.x, ball.y, 30, 3, rgb(0xcbd5e1));
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 4; ++i) {
            const float y = ball.y + (static_cast<float>(i) - 1.5f) * 11;
            const float x = ball.x + static_cast<float>(side) * 14;
            c.line({x - 4, y - 2}, {x + 4, y + 2}, 3, rgb(0xdc2626));
        }
    // The bat, low left, at the end of its swing.
    c.line({W * 0.04f, H * 0.97f}, {W * 0.3f, H * 0.72f}, 26, rgb(0x7c4a1e));
    c.line({W * 0.05f, H * 0.96f}, {W * 0.28f, H * 0.74f}, 10, rgb(0xb07a45));
    c.line({W * 0.0f, H * 1.0f}, {W * 0.06f, H * 0.94f}, 14, rgb(0x1f1f1f));
}

// The video's close button: a dark disc with a light ring (the × is its label).
void drawClose(PictureCanvas& c) {
    const float W = static_cast<float>(c.width());
    c.disc(W / 2, W / 2, W * 0.46f, rgb(0x000000, 0.55f));
    c.ring(W / 2, W / 2, W * 0.44f, 4, rgb(0xffffff, 0.85f));
}

const PictureRegistration kBanner("HouseAdBanner", 480, 75, drawBanner);
const PictureRegistration kTitle("HouseAdTitle", 512, 400, drawTitle);
const PictureRegistration kClose("HouseAdClose", 96, 96, drawClose);

}  // namespace

namespace scenes {

platform::ads::AdsConfig houseAdsConfig() {
    platform::ads::AdsConfig config;
    platform::ads::HouseAdContent& c = config.content;
    c.bannerPicture = "HouseAdBanner";
    c.headline = "BLAST BATTER: 8 stages to crush";
    c.subline = "ワンスイングで街ごと粉砕！";
    c.videoTitle = "BLAST BATTER";
    c.closePicture = "HouseAdClose";
    c.slides = {
        {"HouseAdTitle", "One swing, a whole city down  /  ワンスイングで街ごと粉砕"},
        {"StageCity", "CITY: bring the skyline down  /  ビル街を打ち崩せ"},
        {"StageZombie", "ZOMBIE: a robot on the mound  /  ロボットが投げてくる"},
        {"StageInvader", "INVADER: knock the saucers out  /  円盤を打ち落とせ"},
    };
    return config;
}

}  // namespace scenes
