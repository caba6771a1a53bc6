/*
 * Lists the active labels, controls and images by hierarchy path, taking each list from a single
 * walk over the engine's objects. Labels go straight into one flat list. Controls and images share
 * perCanvas, which does the walking and grouping while a lambda decides what each object
 * contributes. Objects waiting to be destroyed are skipped in every list.
 */
#include "platform/ui/UiReport.h"

#include <optional>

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
            // An object with two enabled labels gives two pairs with the same path.
            for (Label* l : o->getComponents<Label>())
                if (l->isActiveAndEnabled()) out.emplace_back(o->path(), l->text());
        },
        false);
    return out;
}

namespace {

// For each active canvas (by path, hierarchy order), what `entryOf` makes of the active
// objects under it, in hierarchy order: at most one entry per object, none where it answers
// nothing.
template <class Entry, class EntryOf>
std::vector<std::pair<std::string, std::vector<Entry>>> perCanvas(const Engine& engine, EntryOf entryOf) {
    std::vector<std::pair<std::string, std::vector<Entry>>> out;
    // Runs parallel to out: index i means the same canvas in both, so the two must grow together.
    std::vector<const Canvas*> canvases;
    engine.forEachObject(
        [&](SceneObject* o) {
            if (o->pendingDestroy()) return;
            // Added before the object's own entry is placed, so an entry can land in a group
            // opened by the same object. A canvas with no entries stays listed with an empty
            // vector.
            if (auto* c = o->getComponent<Canvas>(); c && c->isActiveAndEnabled()) {
                canvases.push_back(c);
                out.emplace_back(o->path(), std::vector<Entry>{});
            }
            std::optional<Entry> entry = entryOf(o);
            if (!entry) return;
            const Canvas* canvas = Canvas::of(o);
            // An entry whose canvas is null or was not collected matches nothing and is dropped.
            for (std::size_t i = 0; i < canvases.size(); ++i)
                if (canvases[i] == canvas) {
                    out[i].second.push_back(std::move(*entry));
                    break;
                }
        },
        false);
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::string>>> activeControlPaths(const Engine& engine) {
    return perCanvas<std::string>(engine, [](SceneObject* o) -> std::optional<std::string> {
        for (Control* c : o->getComponents<Control>()) {
            if (!c->isActiveAndEnabled()) continue;
            // Other kinds of control do not end the search; the first match does, so a path
            // appears once.
            if (dynamic_cast<Button*>(c) || dynamic_cast<Slider*>(c) || dynamic_cast<InputField*>(c) ||
                dynamic_cast<Dropdown*>(c) || dynamic_cast<Joystick*>(c))
                return o->path();
        }
        return std::nullopt;
    });
}

std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> activeImages(
    const Engine& engine) {
    using Entry = std::pair<std::string, std::string>;
    return perCanvas<Entry>(engine, [](SceneObject* o) -> std::optional<Entry> {
        // With a disabled image followed by two enabled ones, only the second image's picture is
        // reported.
        for (Image* image : o->getComponents<Image>())
            if (image->isActiveAndEnabled()) return Entry{o->path(), image->picture()};
        return std::nullopt;
    });
}

}  // namespace platform
