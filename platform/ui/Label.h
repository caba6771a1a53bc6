#pragma once
// A text label on the canvas (the game's "...TMP" labels).
#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Label : public Graphic {
public:
    Label() = default;
    explicit Label(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }

    float fontSize() const { return fontSize_; }
    void setFontSize(float s) { fontSize_ = s; }

    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { alignment_ = a; }

private:
    std::string text_;
    float fontSize_ = 36;
    TextAlignment alignment_ = TextAlignment::Center;
};

} // namespace platform
