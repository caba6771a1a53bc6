#pragma once
// Small drawing helpers for the pictures the scene files register (see
// platform/render/PictureRegistry.h): colours from hex, a fixed scatter, star outlines, arcs.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/PictureRegistry.h"

namespace scenes::pictures {

constexpr platform::Color rgb(unsigned hex, float a = 1) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, a};
}

// A fixed sequence in [0, 1): the same scatter of stars and windows on every run.
inline float hash(int i) {
    unsigned x = static_cast<unsigned>(i) * 2654435761u + 0x9e3779b9u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<float>(x & 0xffffff) / 16777216.0f;
}

inline std::vector<platform::Vec2> star(float cx, float cy, float outer, float inner, int points, float turn = 0) {
    std::vector<platform::Vec2> p;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 ? inner : outer;
        const float a = turn - platform::kPi / 2 + static_cast<float>(i) * platform::kPi / static_cast<float>(points);
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

// An arc of a circle as short strokes; angles in radians, y down.
inline void arc(platform::PictureCanvas& c, float cx, float cy, float r, float from, float to, float width,
                platform::Color col, int steps = 16) {
    for (int i = 0; i < steps; ++i) {
        const float a0 = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        const float a1 = from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(steps);
        c.line({cx + std::cos(a0) * r, cy + std::sin(a0) * r}, {cx + std::cos(a1) * r, cy + std::sin(a1) * r}, width,
               col);
    }
}

// The upper half of an ellipse round (cx, cy) as a polygon (a cap's crown, a dome), from the
// left end over the top to the right end, in `steps` pieces.
inline std::vector<platform::Vec2> dome(float cx, float cy, float rx, float ry, int steps = 24) {
    std::vector<platform::Vec2> p;
    for (int i = 0; i <= steps; ++i) {
        const float a = platform::kPi + platform::kPi * static_cast<float>(i) / static_cast<float>(steps);
        p.push_back({cx + std::cos(a) * rx, cy + std::sin(a) * ry});
    }
    return p;
}

// A scatter of small stars over the top `maxY` pixels.
inline void starField(platform::PictureCanvas& c, int count, float maxY, int seed) {
    const float w = static_cast<float>(c.width());
    for (int i = 0; i < count; ++i) {
        const float x = hash(seed + i * 3) * w, y = hash(seed + i * 3 + 1) * maxY;
        c.disc(x, y, 0.6f + hash(seed + i * 3 + 2) * 1.2f, rgb(0xffffff, 0.5f + hash(seed + i) * 0.5f));
    }
}

// The two pictures of a stage's place, both drawn by one function on any canvas size: the stage
// select's (512 x 400, shown in the 820 x 640 frame it gives them) and the result screen's
// background (270 x 480, the place on the portrait screen, darkened so the white rows of figures
// stay readable over it). The stage's row names the two (`picture`, `resultPicture`) and the file
// that draws the place registers them:
//
//   static const scenes::pictures::PlacePictures city("StageCity", "ResultBack1", drawCity);
struct PlacePictures {
    PlacePictures(std::string picture, std::string resultPicture, const platform::PictureRegistry::Draw& draw) {
        auto& registry = platform::PictureRegistry::global();
        registry.registerPicture(std::move(picture), 512, 400, draw);
        registry.registerPicture(std::move(resultPicture), 270, 480, [draw](platform::PictureCanvas& c) {
            draw(c);
            const float h = static_cast<float>(c.height());
            c.verticalGradient(0, h, rgb(0x000000, 0.35f), rgb(0x000010, 0.62f));
        });
    }
};

}  // namespace scenes::pictures
