#pragma once
// The game's pictures, drawn on the CPU by our own code. A picture is registered by name with
// its size and a function that paints it on a `PictureCanvas`; the first `find` draws it and
// keeps the pixels, so a picture costs its drawing once per run. Drawing is deterministic: the
// same function gives the same pixels on every machine (no clock, no random state).
//
// Pixels are RGBA8 with straight alpha, rows from the top, coordinates in pixels with y down
// (the way one sketches a picture); a canvas starts fully transparent.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/Vec2.h"

namespace platform {

class PictureCanvas {
public:
    PictureCanvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return rgba_; }
    Color at(int x, int y) const;

    // Every shape is blended over what is there ("over", straight alpha), its edge
    // anti-aliased over one pixel.
    void fill(Color c);
    // Rows from y0 to y1 across the whole width, `top` at y0 fading to `bottom` at y1.
    void verticalGradient(float y0, float y1, Color top, Color bottom);
    void rect(float x, float y, float w, float h, Color c, float cornerRadius = 0);
    void disc(float cx, float cy, float radius, Color c);
    void ellipse(float cx, float cy, float rx, float ry, Color c);
    void ring(float cx, float cy, float radius, float thickness, Color c);
    // A filled polygon (even-odd rule), any winding.
    void polygon(const std::vector<Vec2>& points, Color c);
    // A line with round caps.
    void line(Vec2 a, Vec2 b, float width, Color c);
    // A soft shadow or glow: a rounded rectangle whose edge fades out over `blur` pixels.
    void shadow(float x, float y, float w, float h, float cornerRadius, float blur, Color c);
    // A round glow: full colour at the centre fading to nothing at `radius`.
    void glow(float cx, float cy, float radius, Color c);

    // Blends `c` over pixel (x, y) with the given coverage (0..1); outside pixels are ignored.
    void blend(int x, int y, Color c, float coverage);

private:
    template <class Coverage>
    void shape(float x0, float y0, float x1, float y1, Color c, Coverage coverage);

    int width_, height_;
    std::vector<std::uint8_t> rgba_;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top
};

class PictureRegistry {
public:
    using Draw = std::function<void(PictureCanvas&)>;

    // The pictures the game's scenes register from their own files.
    static PictureRegistry& global();

    // Registers (or replaces) a picture. Sizes are kept between 1 and kMaxSide.
    void registerPicture(std::string name, int width, int height, Draw draw);
    // The picture of that name, drawn on first use and kept; null for an unknown name.
    // The pointer stays valid while the registry lives and the name is not registered again.
    const Picture* find(std::string_view name);
    // Draws the picture anew, without touching the kept copy (an empty picture for an unknown
    // name).
    Picture render(std::string_view name) const;
    std::vector<std::string> names() const;

    static constexpr int kMaxSide = 2048;

private:
    struct Entry {
        int width = 1, height = 1;
        Draw draw;
        std::unique_ptr<Picture> built;
    };
    static Picture draw(const Entry& e);

    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> entries_;
};

// Registers a picture with the global registry from a static object in the file that owns it:
//
//   static platform::PictureRegistration city("StageCity", 512, 400, drawCity);
struct PictureRegistration {
    PictureRegistration(const char* name, int width, int height, PictureRegistry::Draw draw);
};

}  // namespace platform
