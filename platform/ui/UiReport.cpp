#include "platform/ui/UiReport.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace platform {

std::vector<std::pair<std::string, std::string>> activeLabelTexts(const Engine& engine) {
    std::vector<std::pair<std::string, std::string>> out;
    engine.forEachObject(
        [&](SceneObject* o) {
            if (o->pendingDestroy()) return;
            for (Label* l : o->getComponents<Label>())
                if (l->isActiveAndEnabled()) out.emplace_back(o->path(), l->text());
        },
        false);
    return out;
}

std::vector<std::pair<std::string, std::vector<std::string>>> activeControlPaths(const Engine& engine) {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    std::vector<const Canvas*> canvases;
    engine.forEachObject(
        [&](SceneObject* o) {
            if (o->pendingDestroy()) return;
            if (auto* c = o->getComponent<Canvas>(); c && c->isActiveAndEnabled()) {
                canvases.push_back(c);
                out.emplace_back(o->path(), std::vector<std::string>{});
            }
            for (Control* c : o->getComponents<Control>()) {
                if (!c->isActiveAndEnabled()) continue;
                bool listed = dynamic_cast<Button*>(c) || dynamic_cast<Slider*>(c) || dynamic_cast<InputField*>(c) ||
                              dynamic_cast<Dropdown*>(c) || dynamic_cast<Joystick*>(c);
                if (!listed) continue;
                const Canvas* canvas = Canvas::of(o);
                for (std::size_t i = 0; i < canvases.size(); ++i)
                    if (canvases[i] == canvas) {
                        out[i].second.push_back(o->path());
                        break;
                    }
                break;  // one entry per object
            }
        },
        false);
    return out;
}

std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> activeImages(const Engine& engine) {
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> out;
    std::vector<const Canvas*> canvases;
    engine.forEachObject(
        [&](SceneObject* o) {
            if (o->pendingDestroy()) return;
            if (auto* c = o->getComponent<Canvas>(); c && c->isActiveAndEnabled()) {
                canvases.push_back(c);
                out.emplace_back(o->path(), std::vector<std::pair<std::string, std::string>>{});
            }
            for (Image* image : o->getComponents<Image>()) {
                if (!image->isActiveAndEnabled()) continue;
                const Canvas* canvas = Canvas::of(o);
                for (std::size_t i = 0; i < canvases.size(); ++i)
                    if (canvases[i] == canvas) {
                        out[i].second.emplace_back(o->path(), image->picture());
                        break;
                    }
                break;  // one entry per object
            }
        },
        false);
    return out;
}

} // namespace platform
