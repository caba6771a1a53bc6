/*
 * Keeps the chosen index within the option list and lays out the open rows below the control.
 * Index changes pass through one clamp, and only setValue notifies listeners.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

namespace platform {

int Dropdown::clampIndex(int index) const {
    if (options_.empty()) return 0;
    return std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::setOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    // Must follow the assignment, since the clamp reads the new list: value 4 with three options
    // becomes 2.
    value_ = clampIndex(value_);
}

void Dropdown::setValueWithoutNotify(int index) {
    value_ = clampIndex(index);
}

void Dropdown::setValue(int index) {
    index = clampIndex(index);
    if (index == value_) return;
    value_ = index;
    fire(onValueChanged, "value-changed", value_);
}

std::string Dropdown::selectedText() const {
    return value_ >= 0 && value_ < static_cast<int>(options_.size()) ? options_[static_cast<std::size_t>(value_)] : "";
}

Rect Dropdown::optionRect(int index) const {
    Rect r = rect();
    // With y growing upwards, a control at y 500 and 60 high has row 0 at 440 and row 1 at 380.
    return {r.x, r.y - static_cast<float>(index + 1) * r.height, r.width, r.height};
}

int Dropdown::optionAt(Vec2 p) const {
    for (int i = 0; i < static_cast<int>(options_.size()); ++i)
        if (optionRect(i).contains(p)) return i;
    return -1;
}

void Dropdown::pointerUp(Vec2, bool click) {
    if (click) expanded_ = !expanded_;
}

void Dropdown::onDisable() {
    expanded_ = false;
    Control::onDisable();
}

}  // namespace platform
