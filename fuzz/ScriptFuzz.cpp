// Scripted input: any text parses into steps and error lines, and the steps play on a small
// screen of every kind of control (and a scene to load) without harm. Every step and error
// line names a line of the text, and every number a step carries is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Script.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace platform;

SceneObject* canvas(Engine& e) {
    auto* c = e.createObject("Canvas");
    c->addComponent<Canvas>();
    c->addComponent<RectTransform>();
    return c;
}

template <class C>
C* control(Engine& e, SceneObject* parent, const char* name, Vec2 center, Vec2 size) {
    auto* o = e.createObject(name, parent);
    o->addComponent<RectTransform>()->place(center, size);
    o->addComponent<Image>();
    return o->addComponent<C>();
}

// One of each control the script's verbs act on, where a tap can reach it.
void screen(Engine& e) {
    auto* c = canvas(e);
    control<Button>(e, c, "Go", {250, 300}, {200, 100});
    control<Slider>(e, c, "Slider", {540, 600}, {600, 60});
    control<InputField>(e, c, "Name", {540, 900}, {400, 100});
    control<Dropdown>(e, c, "List", {540, 1200}, {400, 100})->setOptions({"a", "b", "c"});
    control<Joystick>(e, c, "Stick", {540, 1500}, {200, 200});
    auto* off = control<Button>(e, c, "Off", {850, 300}, {200, 100});
    off->sceneObject().setActive(false);
}

std::size_t lineCount(std::string_view text) {
    std::size_t n = 1;
    for (char ch : text)
        if (ch == '\n') ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Script script = Script::parse(text);
    const std::size_t lines = lineCount(text);
    for (const ScriptStep& s : script.steps) {
        BB_FUZZ_CHECK(s.line >= 1 && static_cast<std::size_t>(s.line) <= lines, "a step names no line of the text");
        BB_FUZZ_CHECK(std::isfinite(s.seconds) && s.seconds >= 0, "a step's time");
        BB_FUZZ_CHECK(std::isfinite(s.x) && std::isfinite(s.y), "a step's numbers");
        BB_FUZZ_CHECK(s.index >= 0, "a drop-down index");
    }
    for (const std::string& e : script.errors)
        BB_FUZZ_CHECK(e.rfind("line ", 0) == 0, "an error line without its line");
    BB_FUZZ_CHECK(script.steps.size() + script.errors.size() <= lines, "more steps and errors than lines");

    // Played: the steps due in the first few frames act on the screen.
    Engine engine;
    auto& input = engine.addSystem<InputSystem>();
    engine.addSystem<UiSystem>(engine);
    engine.registerScene("Next", [](Engine& e) { screen(e); });
    screen(engine);
    input.setSource(std::make_unique<ScriptedInput>(std::move(script)));
    engine.runFrames(4);
    return 0;
}
