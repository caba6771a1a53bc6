#pragma once
// The size of the screen in pixels, for viewports and aspect ratios. Headless runs keep the
// design size of the portrait game, 1080 x 1920; the window sets its real size.
namespace platform {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Sizes below one pixel are taken as one, so aspect ratios stay finite.
    static void setSize(int width, int height);

private:
    static int width_;
    static int height_;
};

}  // namespace platform
