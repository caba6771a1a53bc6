// "LogoScene", the first scene of the game: the emblem and the game's name fade in and out on
// a dark screen, then the title loads.
#include <string>
#include <vector>

#include "game/home/Logo.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;

// The words under the emblem fade with it: each frame they take the emblem's opacity.
class FadeWithImage : public platform::Behaviour {
public:
    std::string className() const override { return "FadeWithImage"; }
    void start() override { image_ = sceneObject().getComponent<platform::Image>(); }
    void update() override {
        if (!image_) return;
        for (auto& l : labels)
            if (l) l->setAlpha(image_->color().a);
    }
    std::vector<platform::Handle<platform::Label>> labels;

private:
    platform::Handle<platform::Image> image_;
};

void buildLogoScene(Engine& e) {
    SceneObject* canvas = scenes::kit::canvas(e);
    auto* back = scenes::kit::fill(e, canvas, "Background")->addComponent<platform::Image>();
    back->setColor({0.03f, 0.03f, 0.08f, 1});
    back->setRaycastTarget(false);

    SceneObject* logo = scenes::kit::control(e, canvas, "LogoImage", {540, 1080}, {720, 720});
    auto* image = logo->addComponent<platform::Image>("LogoMark");
    image->setColor({1, 1, 1, 0});  // the logo's first frame sets its fade
    image->setRaycastTarget(false);
    logo->addComponent<game::Logo>();
    auto* fade = logo->addComponent<FadeWithImage>();  // after the logo: it follows this frame's fade
    auto* name = scenes::kit::label(e, logo, "GameName", {360, -110}, {1000, 150}, "BLAST BATTER", 120,
                                    Color{1.0f, 0.85f, 0.3f, 0});
    auto* kana =
        scenes::kit::label(e, logo, "GameNameKana", {360, -220}, {1000, 90}, "ブラストバッター", 60, Color{1, 1, 1, 0});
    fade->labels = {name, kana};
}

scenes::SceneRegistration reg("LogoScene", buildLogoScene);

}  // namespace
