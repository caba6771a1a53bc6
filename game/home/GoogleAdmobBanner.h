#pragma once
// Shows the advertising banner at the top of the screen of the scene that carries it. When the
// scene starts it initialises the advertising library, asks it for the banner and shows the
// banner once it has loaded. The banner is the process's one banner: every scene with this
// behaviour gets the same one, and the library keeps it until the game ends.
//
// On the desktop the banner belongs to the scenes that carry this behaviour: it hides when
// such a scene ends, and the next scene that carries one shows it again at once (it is still
// loaded; asking for it refreshes it). So it never lies over a stage's controls or the home
// screen's name plate. On Android it stays up once shown, whatever scene follows.
//
// Scene: any object (e.g. "Banner") carrying this behaviour. Without the advertising layer in
// the engine it does nothing.
#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"

namespace platform::ads {
class BannerView;
}

namespace game {

class GoogleAdmobBanner : public platform::Behaviour {
public:
    std::string className() const override { return "GoogleAdmobBanner"; }
    void start() override;

    void RequestBanner();
    void HandleOnAdLoaded();

    std::shared_ptr<platform::ads::BannerView> bannerView;

protected:
    void onDestroy() override;
};

}  // namespace game
