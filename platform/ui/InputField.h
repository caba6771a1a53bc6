#pragma once
// A one-line text input field. A tap focuses it; typed text goes to the focused field;
// Return (or a tap elsewhere) ends the edit. The character limit counts characters (UTF-8
// code points), so Japanese names are cut where a player would expect.
#include <string>
#include <string_view>

#include "platform/ui/Control.h"

namespace platform {

class InputField : public Control {
public:
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to the character limit; fires value-changed when the text changes.
    void setText(std::string_view t);
    void setTextWithoutNotify(std::string_view t);

    // 0: no limit.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int n);

    // Shown (by the renderer) while the text is empty.
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) { placeholder_ = std::move(p); }

    // A password field shows one '*' per character; text() still gives what was typed.
    bool password() const { return password_; }
    void setPassword(bool p) { password_ = p; }

    // What the renderer draws: the placeholder while empty, else the (masked) text.
    std::string displayText() const;

    bool focused() const { return focused_; }
    void focus() { focused_ = true; }
    // Ends the edit: the field loses focus and end-edit fires with the text.
    void endEdit();

    // Typing into the field.
    void appendText(std::string_view typed) { setText(text_ + std::string(typed)); }
    void eraseLastCharacter();

    static std::size_t characterCount(std::string_view utf8);

protected:
    void pointerUp(Vec2 p, bool click) override;

private:
    std::string limited(std::string_view t) const;

    std::string text_;
    std::string placeholder_;
    int characterLimit_ = 0;
    bool focused_ = false;
    bool password_ = false;
};

}  // namespace platform
