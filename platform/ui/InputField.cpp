/*
 * Edits UTF-8 text by whole characters and notifies listeners of changes. Typing, erasing and a
 * new limit all go through setText, which cuts the text, compares it and fires only on a
 * difference.
 */
#include "platform/ui/InputField.h"

namespace platform {

namespace {
// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

std::size_t InputField::characterCount(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

std::string InputField::limited(std::string_view t) const {
    if (characterLimit_ <= 0) return std::string(t);
    std::size_t count = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The count is compared before it grows, so with limit 2 "abc" is cut at the start of the
        // third character, never inside one.
        if (!isContinuation(t[i]) && count++ == static_cast<std::size_t>(characterLimit_))
            return std::string(t.substr(0, i));
    }
    return std::string(t);
}

std::string InputField::displayText() const {
    if (text_.empty()) return placeholder_;
    return password_ ? std::string(characterCount(text_), '*') : text_;
}

void InputField::setTextWithoutNotify(std::string_view t) {
    text_ = limited(t);
}

void InputField::setText(std::string_view t) {
    std::string next = limited(t);
    if (next == text_) return;
    text_ = std::move(next);
    // Listeners receive a reference; the copy keeps it unchanged if one of them sets the text
    // again.
    std::string sent = text_;
    fire(onValueChanged, "value-changed", sent);
}

void InputField::setCharacterLimit(int n) {
    characterLimit_ = n < 0 ? 0 : n;
    setText(text_);
}

void InputField::endEdit() {
    focused_ = false;
    std::string sent = text_;
    fire(onEndEdit, "end-edit", sent);
}

void InputField::eraseLastCharacter() {
    if (text_.empty()) return;
    std::size_t i = text_.size() - 1;
    while (i > 0 && isContinuation(text_[i])) --i;
    setText(std::string_view(text_).substr(0, i));
}

void InputField::pointerUp(Vec2, bool click) {
    if (click) focus();
}

}  // namespace platform
