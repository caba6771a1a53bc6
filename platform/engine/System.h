#pragma once
// A subsystem the engine runs at its place in the frame (physics, animation, input, ...).
// The engine knows only this interface; each platform library adds its own system.
//
// Within a step, systems run in the order of their slot below, whatever order they were
// added in: Engine::addSystem keeps them sorted by slot. The table is the one place that says
// who comes first; the steps themselves are numbered in Engine::frame().
//
//   slot          step  what it does there
//   Driver        2     acts on the devices before they are read (a test's or a tool's hand)
//   Input         2     samples the input source: pointer, keys, axes, typed text
//   Ui            2     sends the pointer the Input slot sampled to the controls
//   Recorder      2     writes what Input and Ui made of the frame as a script step
//   Plays         2     keeps the same steps for a recorded play (PlayRecorder)
//   Settle        3     headless runs: waits until the backend has done what it was asked, so
//                       its completions land in the same frame on every run
//   Backend       3     delivers backend completions on the main thread
//   Ads           3     the ad network's frame (house ads' timers and views), then its events
//   Physics       4     fixed steps; contacts and triggers after each
//   Animation     8     poses, then clip events
//   Avatar        8     lip syncs write the lip shapes of what their voices play now
//   RenderModel   -     the cameras and drawables that are live (no hook; the renderer reads it)
//   Renderer      10    draws the frame
//   Settings      end   copies the store's new messages into the log
//   Audio         end   starts the sources that became active, mixes the frame
//   Observer      end   watches the finished frame (the play printer)
// After a scene is torn down (step 1), sceneUnloaded goes to the systems in the same order.
// Systems sharing a slot run in the order they were added; none of ours share one.

namespace platform {

class Engine;

enum class SystemSlot : int {
    Driver,
    Input,
    Ui,
    Recorder,
    Plays,
    Settle,
    Backend,
    Ads,
    Physics,
    Animation,
    Avatar,
    RenderModel,
    Renderer,
    Settings,
    Audio,
    Observer,
};

class System {
public:
    explicit System(SystemSlot slot) : slot_(slot) {}
    virtual ~System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    SystemSlot slot() const { return slot_; }

    // Step 2: sample input for the frame.
    virtual void sampleInput(Engine&) {}
    // Step 3: deliver completions and events that arrived from other threads.
    virtual void deliver(Engine&) {}
    // Step 4: one fixed physics step of `dt` seconds (called zero or more times a frame).
    virtual void fixedStep(Engine&, float /*dt*/) {}
    // Step 8: advance animation.
    virtual void animate(Engine&, float /*dt*/) {}
    // Step 10: draw (windowed) or nothing.
    virtual void render(Engine&) {}
    // After a scene was torn down, before the next is built.
    virtual void sceneUnloaded(Engine&) {}
    // At the very end of the frame, after destroyed objects left.
    virtual void endFrame(Engine&) {}

private:
    SystemSlot slot_;
};

}  // namespace platform
