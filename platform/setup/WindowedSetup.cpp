// EngineSetup::windowed(): the one place that picks the GL renderer, so that only windowed
// programs link GL.
#include "platform/input/LiveInput.h"
#include "platform/render/RenderSystem.h"
#include "platform/setup/EngineSetup.h"

namespace platform {

EngineSetup EngineSetup::windowed() {
    EngineSetup setup;
    setup.mode_ = Mode::Windowed;
    setup.renderer_ = [](LiveInput* live) -> std::unique_ptr<System> {
        auto render = std::make_unique<RenderSystem>();
        // The pointer maps through the window's lay-out, which the renderer knows.
        render->setLiveInput(live);
        return render;
    };
    return setup;
}

}  // namespace platform
