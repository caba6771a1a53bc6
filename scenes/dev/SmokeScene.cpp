// "Smoke": a small scene that exercises the engine end to end — a canvas with a label and a
// button, a ball that falls onto the ground and bounces through a trigger — for quick checks of
// the executable, its scripted input and its report.
#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scenes/kit/SceneRegistry.h"

namespace {

using namespace platform;

// Counts what happens to the ball and shows it on the canvas.
class SmokeBall : public Behaviour {
public:
    // `invoke` finds its method by the string "Tick", so the method is exposed under that name
    // before `start()` schedules it.
    SmokeBall() { BB_EXPOSE(Tick); }
    void start() override {
        // The label is looked up by path, so "Canvas/Status" must exist by the time the ball
        // starts; renaming either object breaks the lookup.
        status_ = engine().find("Canvas/Status")->getComponent<Label>();
        invoke("Tick", 1.0f);
        show();
    }
    void onContact(const Collision& c) override {
        ++contacts_;
        engine().log().info("smoke", "ball touched '" + c.sceneObject->name() + "'");
        show();
    }
    void onTriggerEnter(Collider& other) override {
        ++triggers_;
        engine().log().info("smoke", "ball entered '" + other.sceneObject().name() + "'");
        show();
    }
    // Each call schedules the next one, so the count rises about once a second for as long as the
    // ball lives; without the last line it would stop at 1.
    void Tick() {
        ++ticks_;
        show();
        invoke("Tick", 1.0f);
    }
    void clicked() {
        ++clicks_;
        engine().log().info("smoke", "button clicked");
        show();
    }

private:
    // Every counter change ends here and rewrites the whole line; with no live label the counts
    // still go on, only unseen.
    void show() {
        if (status_)
            status_->setText("ticks " + std::to_string(ticks_) + " contacts " + std::to_string(contacts_) +
                             " triggers " + std::to_string(triggers_) + " clicks " + std::to_string(clicks_));
    }
    Handle<Label> status_;
    int ticks_ = 0, contacts_ = 0, triggers_ = 0, clicks_ = 0;
};

// `center` is measured in the parent's own units from its lower left: the button's "Text" at {250,
// 80} is the middle of its 500 by 160 parent.
SceneObject* uiObject(Engine& e, const char* name, SceneObject* parent, Vec2 center, Vec2 size) {
    auto* o = e.createObject(name, parent);
    o->addComponent<RectTransform>()->place(center, size);
    return o;
}

void buildSmoke(Engine& engine) {
    auto* canvas = engine.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>()->fillParent();
    uiObject(engine, "Title", canvas, {540, 1700}, {900, 120})->addComponent<Label>("Blast Batter smoke test");
    uiObject(engine, "Status", canvas, {540, 1500}, {1000, 100})->addComponent<Label>("");
    auto* button = uiObject(engine, "StartButton", canvas, {540, 400}, {500, 160});
    button->addComponent<Image>();
    auto* click = button->addComponent<Button>();
    uiObject(engine, "Text", button, {250, 80}, {500, 160})->addComponent<Label>("PRESS");

    auto* ground = engine.createObject("Ground");
    // Half the box's height of 1 down, which puts the ground's top face at y 0.
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({20, 1, 20});

    auto* gate = engine.createObject("Gate");
    // The gate spans y 1.9 to 2.1, between the ball's start and the ground: the ball's underside
    // starts at 3.7 and must pass through it. As a trigger it reports the ball without stopping
    // it.
    gate->transform().setPosition({0, 2, 0});
    gate->addComponent<BoxCollider>()->setSize({2, 0.2f, 2});
    gate->getComponent<BoxCollider>()->setTrigger(true);

    auto* ball = engine.createObject("Ball");
    ball->transform().setPosition({0, 4, 0});
    ball->addComponent<SphereCollider>()->setRadius(0.3f);
    ball->addComponent<Rigidbody>()->setMass(1);
    auto* smoke = ball->addComponent<SmokeBall>();
    // The button's listener holds a handle, not the raw pointer, so a click after the ball is
    // destroyed does nothing.
    Handle<SmokeBall> h(smoke);
    click->onClick.addListener([h] {
        if (h) h->clicked();
    });
}

scenes::SceneRegistration reg("Smoke", buildSmoke);

}  // namespace
