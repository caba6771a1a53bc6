#pragma once
// A picture on the canvas, by name ("onImage", "RankImage1"); the renderer looks the name up.
// An image without a picture is a plain coloured rectangle (panels, fades).
#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

class Image : public Graphic {
public:
    Image() = default;
    explicit Image(std::string picture) : picture_(std::move(picture)) {}

    const std::string& picture() const { return picture_; }
    void setPicture(std::string p) { picture_ = std::move(p); }

private:
    std::string picture_;
};

}  // namespace platform
