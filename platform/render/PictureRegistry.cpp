/*
 * Paints shapes into an RGBA byte buffer and keeps finished pictures by name. Most shape calls
 * hand `shape` a bounding box and a function giving a pixel's coverage from its distance to the
 * edge; `shape` passes the covered pixels on to `blend`, which does the writing. The registry
 * stores painting functions and runs one when its picture is first asked for. One mutex guards the
 * entries and stays locked while a picture is painted, so a painting function must not call back
 * into the same registry.
 */
#include "platform/render/PictureRegistry.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Signed distance from p to a rounded rectangle given by its centre and half size.
float roundedBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float r) {
    // A radius larger than the shorter half side is cut to it: a 10 x 4 rectangle asked for radius
    // 9 gets 2, which makes its short ends half circles.
    r = std::min({r, hw, hh});
    const float qx = std::abs(px - cx) - (hw - r), qy = std::abs(py - cy) - (hh - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The root measures from a corner or side when outside; the second term is negative inside.
    // With half sizes 5 and 3 and no rounding, the centre gives max(-5, -3) = -3, the distance to
    // the nearest side.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float segmentDistance(float px, float py, Vec2 a, Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // A segment of no length would divide by zero, so t stays 0 and the result is the distance to
    // `a`: a line with equal ends becomes a dot.
    const float t = len2 > 0 ? clamp01(((px - a.x) * dx + (py - a.y) * dy) / len2) : 0.0f;
    const float ex = px - (a.x + dx * t), ey = py - (a.y + dy * t);
    return std::sqrt(ex * ex + ey * ey);
}

bool insidePolygon(const std::vector<Vec2>& pts, float x, float y) {
    bool inside = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Vec2 a = pts[i], b = pts[j];
        // Flips for each edge crossed by a ray going towards +x. A horizontal edge fails the first
        // test, so b.y - a.y is not zero in the division, and a corner shared by two edges is not
        // counted twice.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

std::uint8_t toByte(float v) {
    // Clamping comes first so the value fits a byte; 0.5 becomes 127.5 and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
}

}  // namespace

// A size below 1 becomes 1. The buffer's length reads width_ and height_, so they must stay
// declared before rgba_.
PictureCanvas::PictureCanvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      rgba_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Color PictureCanvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void PictureCanvas::blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float sa = clamp01(c.a * coverage);
    // Besides saving work, this keeps `oa` above zero, since `mix` divides by it.
    if (sa <= 0) return;
    std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const float da = p[3] / 255.0f;
    // Half-opaque paint over a half-opaque pixel gives 0.5 + 0.5 * 0.5 = 0.75.
    const float oa = sa + da * (1 - sa);
    // Colours are weighted by their alphas and divided by the resulting alpha, because the buffer
    // holds straight alpha. Over a fully transparent pixel this gives exactly the new colour, with
    // no dark fringe.
    auto mix = [&](float s, std::uint8_t d) { return (s * sa + d / 255.0f * da * (1 - sa)) / oa; };
    p[0] = toByte(mix(c.r, p[0]));
    p[1] = toByte(mix(c.g, p[1]));
    p[2] = toByte(mix(c.b, p[2]));
    p[3] = toByte(oa);
}

template <class Coverage>
void PictureCanvas::shape(float x0, float y0, float x1, float y1, Color c, Coverage coverage) {
    // The box is one pixel wider on each side to catch the soft edge, then clipped to the canvas.
    // From x0 = 2 to x1 = 5 it visits columns 1 to 5.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            const float k = coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (k > 0) blend(x, y, c, k);
        }
}

void PictureCanvas::fill(Color c) {
    rect(0, 0, static_cast<float>(width_), static_cast<float>(height_), c);
}

void PictureCanvas::verticalGradient(float y0, float y1, Color top, Color bottom) {
    // The lower limit avoids a division by zero when both ends meet.
    const float span = std::max(y1 - y0, 1e-3f);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        // Taken at the row's centre: four rows from 0 to 4 get 0.125, 0.375, 0.625 and 0.875, so
        // neither end colour appears pure.
        const float t = clamp01((static_cast<float>(y) + 0.5f - y0) / span);
        const Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                      top.a + (bottom.a - top.a) * t};
        for (int x = 0; x < width_; ++x) blend(x, y, c, 1);
    }
}

void PictureCanvas::rect(float x, float y, float w, float h, Color c, float cornerRadius) {
    if (w <= 0 || h <= 0) return;
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    shape(x, y, x + w, y + h, c, [&](float px, float py) {
        // Coverage is 1 from half a pixel inside the edge, 0.5 on it and 0 from half a pixel
        // outside. A rectangle on whole coordinates therefore stays sharp: its outermost pixel
        // centres lie 0.5 inside.
        return clamp01(0.5f - roundedBoxDistance(px, py, cx, cy, w * 0.5f, h * 0.5f, cornerRadius));
    });
}

void PictureCanvas::disc(float cx, float cy, float radius, Color c) {
    ellipse(cx, cy, radius, radius, c);
}

void PictureCanvas::ellipse(float cx, float cy, float rx, float ry, Color c) {
    if (rx <= 0 || ry <= 0) return;
    const float r = std::min(rx, ry);
    shape(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](float px, float py) {
        const float dx = (px - cx) / rx, dy = (py - cy) / ry;
        // Distance scaled back to pixels along the shorter axis: close enough for a 1-pixel edge.
        return clamp01(0.5f - (std::sqrt(dx * dx + dy * dy) - 1) * r);
    });
}

void PictureCanvas::ring(float cx, float cy, float radius, float thickness, Color c) {
    // `radius` runs along the middle of the band: radius 10 with thickness 4 paints from 8 to 12.
    const float outer = radius + thickness * 0.5f;
    shape(cx - outer, cy - outer, cx + outer, cy + outer, c, [&](float px, float py) {
        const float d = std::hypot(px - cx, py - cy);
        return clamp01(0.5f - (std::abs(d - radius) - thickness * 0.5f));
    });
}

void PictureCanvas::polygon(const std::vector<Vec2>& pts, Color c) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (const Vec2& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // 4 x 4 samples a pixel give the edge its anti-aliasing.
    shape(x0, y0, x1, y1, c, [&](float px, float py) {
        int hits = 0;
        // Samples lie 0.125 and 0.375 either side of the pixel's centre on each axis; 8 hits of 16
        // give coverage 0.5.
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                hits += insidePolygon(pts, px - 0.5f + (sx + 0.5f) / 4, py - 0.5f + (sy + 0.5f) / 4);
        return static_cast<float>(hits) / 16.0f;
    });
}

void PictureCanvas::line(Vec2 a, Vec2 b, float width, Color c) {
    const float h = width * 0.5f;
    shape(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h, c,
          [&](float px, float py) { return clamp01(0.5f - (segmentDistance(px, py, a, b) - h)); });
}

void PictureCanvas::shadow(float x, float y, float w, float h, float cornerRadius, float blur, Color c) {
    blur = std::max(blur, 1.0f);
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    shape(x - blur, y - blur, x + w + blur, y + h + blur, c, [&](float px, float py) {
        const float d = roundedBoxDistance(px, py, cx, cy, w * 0.5f, h * 0.5f, cornerRadius);
        // The fade is centred on the edge, from full at blur / 2 inside to nothing at blur / 2
        // outside. A shape thinner than the blur stays below full: height 4 with blur 20 reaches
        // 0.6 in the middle, which the next step turns into 0.648.
        const float t = clamp01(0.5f - d / blur);
        return t * t * (3 - 2 * t);
    });
}

void PictureCanvas::glow(float cx, float cy, float radius, Color c) {
    if (radius <= 0) return;
    shape(cx - radius, cy - radius, cx + radius, cy + radius, c, [&](float px, float py) {
        const float t = clamp01(1 - std::hypot(px - cx, py - cy) / radius);
        // Squared, so the light drops quickly: halfway out it is 0.25.
        return t * t;
    });
}

PictureRegistry& PictureRegistry::global() {
    // Built on the first call, so static registrations in other files work whatever order they are
    // initialised in.
    static PictureRegistry registry;
    return registry;
}

void PictureRegistry::registerPicture(std::string name, int width, int height, Draw draw) {
    std::lock_guard lock(mutex_);
    Entry& e = entries_[std::move(name)];
    e.width = std::clamp(width, 1, kMaxSide);
    e.height = std::clamp(height, 1, kMaxSide);
    e.draw = std::move(draw);
    // Frees the old picture, which ends the life of pointers `find` gave out for this name; the
    // next `find` paints with the new size and function.
    e.built.reset();
}

Picture PictureRegistry::draw(const Entry& e) {
    PictureCanvas canvas(e.width, e.height);
    // An entry with an empty function yields a transparent picture of its size.
    if (e.draw) e.draw(canvas);
    return {canvas.width(), canvas.height(), canvas.pixels()};
}

const Picture* PictureRegistry::find(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    // The picture has its own allocation, so adding other names does not move it. If painting
    // throws, nothing is kept and the next call tries again.
    if (!it->second.built) it->second.built = std::make_unique<Picture>(draw(it->second));
    return it->second.built.get();
}

Picture PictureRegistry::render(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(name);
    return it == entries_.end() ? Picture{} : draw(it->second);
}

std::vector<std::string> PictureRegistry::names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // Names come out in the map's sorted order, not in the order of registration.
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

PictureRegistration::PictureRegistration(const char* name, int width, int height, PictureRegistry::Draw draw) {
    // Only stores the function; no painting happens during static initialisation.
    PictureRegistry::global().registerPicture(name, width, height, std::move(draw));
}

}  // namespace platform
