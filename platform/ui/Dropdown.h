#pragma once
// A drop-down list: a list of option texts and the index of the chosen one. A click opens the
// list below the control (one row of the control's height per option); a tap on a row chooses
// it, a tap anywhere else closes the list.
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace platform {

class Dropdown : public Control {
public:
    UiEvent<int> onValueChanged;

    const std::vector<std::string>& options() const { return options_; }
    // The value is kept in range of the new options (without an event).
    void setOptions(std::vector<std::string> options);

    int value() const { return value_; }
    // Clamped to the options; fires value-changed on a change.
    void setValue(int index);
    void setValueWithoutNotify(int index);
    // The chosen option's text, empty when there are no options.
    std::string selectedText() const;

    bool expanded() const { return expanded_; }
    void setExpanded(bool e) { expanded_ = e; }
    // Row i of the open list, in canvas units.
    Rect optionRect(int index) const;
    // The row under p, or -1.
    int optionAt(Vec2 p) const;

protected:
    void pointerUp(Vec2 p, bool click) override;
    void onDisable() override;

private:
    int clampIndex(int index) const;

    std::vector<std::string> options_;
    int value_ = 0;
    bool expanded_ = false;
};

}  // namespace platform
