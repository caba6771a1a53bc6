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

    // A dark edge round the glyphs, `width` canvas units wide, and a drop shadow under them,
    // so the text reads over any picture behind it (the HUD over the effects). Off while the
    // colour's alpha is 0. The text's own alpha fades them with it.
    struct Outline {
        Color color{0.05f, 0.05f, 0.1f, 0};
        float width = 4;
    };
    const Outline& outline() const { return outline_; }
    void setOutline(Color c, float width = 4) { outline_ = {c, width}; }

private:
    Outline outline_;
    std::string text_;
    float fontSize_ = 36;
    TextAlignment alignment_ = TextAlignment::Center;
};

}  // namespace platform
