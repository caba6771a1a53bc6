#pragma once
// The settings panel's "ランキングサーバー / RANKING SERVER" entry: the address of the ranking
// server, a check of what answers there (connected, offline, not a Blast Batter server), and
// "この端末のみ / THIS DEVICE ONLY" for the ranking kept on the device.
//
// CONNECT checks the typed address and keeps it as the choice when a Blast Batter server
// answers there, or when nothing answers now (the bests not sent meanwhile wait for it); an
// address where something else answers is not kept. THIS DEVICE ONLY keeps the device's own
// ranking. Either is used from the next screen on (RankingServerChoice). Each time the panel
// opens it shows the choice and checks it again. A run given its server (--backend, the
// browser page's own server) shows that server read-only.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class RankingServerEntry : public platform::Behaviour {
public:
    // What the status line says.
    enum class State { ThisDevice, Checking, Connected, Offline, NotOurs, NotAnAddress };
    // Why it says it: the choice as it stands, a new choice just kept, or one refused.
    enum class Note { None, Saved, SavedForNext, NotSaved, NextScreen, Fixed };

    std::string className() const override { return "RankingServerEntry"; }
    void awake() override;
    void onEnable() override { refresh_ = true; }
    void update() override;

    // Bound to "ConnectButton" and "ThisDeviceButton".
    void Connect();
    void ThisDeviceOnly();

    State state() const { return state_; }
    // The status line's text: the state in Japanese and in English, and the note under it.
    static std::string StatusText(State state, Note note, std::string_view detail = {});

    // Children of the entry's object, found when it is created.
    platform::ObjectRef addressField;   // "AddressField"
    platform::ObjectRef statusText;     // "StatusText"
    platform::ObjectRef connectButton;  // "ConnectButton"
    platform::ObjectRef localButton;    // "ThisDeviceButton"

private:
    void refresh();
    void show(State state, Note note, std::string_view detail = {});
    void check(const std::string& address, bool choosing);

    State state_ = State::ThisDevice;
    bool refresh_ = true;
    // Answers to a check that a later one replaced are not shown.
    std::uint64_t checks_ = 0;
};

}  // namespace game
