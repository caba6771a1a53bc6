#pragma once
// A subsystem the engine runs at its place in the frame (physics, animation, input, ...).
// The engine knows only this interface; each platform library adds its own system.

namespace platform {

class Engine;

class System {
public:
    virtual ~System() = default;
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
};

} // namespace platform
