/*
 * Runs the form in which the player picks the ranking server or keeps the ranking on this device.
 * An update with the refresh flag set fills the form from the current choice; Connect and
 * ThisDeviceOnly change that choice. A server address goes through check, whose answer arrives
 * later and decides whether the address is kept, and the results reach the status label through
 * show. The counter checks_ ties an answer to the latest request, so whatever replaces a pending
 * check must raise it.
 */
#include "game/online/RankingServerEntry.h"

#include "game/state/RankingServerChoice.h"
#include "platform/backend/BackendSystem.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace game {

namespace {

constexpr std::string_view kLog = "RankingServerEntry";

// Null for an empty reference, so callers test the result and a form without that child just skips
// the step.
template <class T>
T* componentOf(const platform::ObjectRef& o) {
    return o ? o->getComponent<T>() : nullptr;
}

// Text of blanks only becomes empty, which Connect takes as the choice of this device. For "  host
// " first is 2 and last is 5, so 4 characters are kept.
std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

platform::Color colourOf(RankingServerEntry::State s) {
    using State = RankingServerEntry::State;
    switch (s) {
    case State::Connected:
        return {0.55f, 1, 0.6f, 1};
    case State::Offline:
        return {1, 0.82f, 0.4f, 1};
    case State::NotOurs:
    case State::NotAnAddress:
        return {1, 0.55f, 0.5f, 1};
    default:
        return {0.9f, 0.92f, 1, 1};
    }
}

// A choice just kept: in use already, or from the next screen on.
RankingServerEntry::Note savedNote(const platform::Engine& engine, std::string_view address) {
    // Works for the empty address too, which stands for this device only: if the run already uses
    // no server, the choice counts as in use.
    return address == RankingServerChoice::InUse(engine) ? RankingServerEntry::Note::Saved
                                                         : RankingServerEntry::Note::SavedForNext;
}

}  // namespace

// `detail` is used for NotAnAddress only and must read on after "it ". The other states give two
// lines, Japanese then English, and the note adds its own below.
std::string RankingServerEntry::StatusText(State state, Note note, std::string_view detail) {
    std::string text;
    switch (state) {
    case State::ThisDevice:
        text = "この端末のみ：ランキングはこの端末の中だけ\nThis device only: the ranking stays here";
        break;
    case State::Checking:
        text = "サーバーを確認しています…\nChecking the server…";
        break;
    case State::Connected:
        text = "接続できました\nConnected: a Blast Batter server";
        break;
    case State::Offline:
        text = "オフライン：サーバーが応答しません\nOffline: the server does not answer";
        break;
    case State::NotOurs:
        text = "Blast Batter のサーバーではありません\nNot a Blast Batter server";
        break;
    case State::NotAnAddress:
        // The reason is long enough on its own: that nothing was kept goes without saying.
        return "アドレスが正しくありません\nNot a server address: it " + std::string(detail);
    }
    switch (note) {
    case Note::None:
        break;
    case Note::Saved:
        text += "\n保存しました\nSaved";
        break;
    case Note::SavedForNext:
        text += "\n保存しました。次の画面から使います\nSaved: used from the next screen on";
        break;
    case Note::NotSaved:
        text += "\n保存していません\nNot saved";
        break;
    case Note::NextScreen:
        text += "\n次の画面から使います\nUsed from the next screen on";
        break;
    case Note::Fixed:
        text += "\nこの起動ではサーバーを変えられません\nThis run's server is fixed";
        break;
    }
    return text;
}

void RankingServerEntry::awake() {
    platform::SceneObject& self = sceneObject();
    addressField = self.child("AddressField");
    statusText = self.child("StatusText");
    connectButton = self.child("ConnectButton");
    localButton = self.child("ThisDeviceButton");
}

void RankingServerEntry::update() {
    if (!refresh_) return;
    // Cleared before the call, so a request made while refresh runs is kept for the next update.
    refresh_ = false;
    refresh();
}

void RankingServerEntry::refresh() {
    auto& e = engine();
    const bool fixed = RankingServerChoice::FixedForThisRun(e);
    // The run's own server, read-only; else the choice the next screen uses.
    const std::string address = fixed ? RankingServerChoice::InUse(e) : RankingServerChoice::Next(e);
    if (auto* field = componentOf<platform::InputField>(addressField)) {
        field->setTextWithoutNotify(address);
        field->setInteractable(!fixed);
    }
    // Read-only looks it: the field's face greyed.
    if (auto* face = componentOf<platform::Image>(addressField))
        face->setColor(fixed ? platform::Color{0.62f, 0.64f, 0.7f, 1} : platform::Color::white());
    for (const auto* button : {&connectButton, &localButton})
        if (*button) (*button)->setActive(!fixed);
    // The note for a server address is worked out in check, once the answer is there.
    if (!address.empty()) {
        check(address, false);  // says what answers there when it knows
        return;
    }
    // With no address chosen, a run that still uses a server shows NextScreen, because the change
    // to this device only takes effect later.
    show(State::ThisDevice, fixed                                    ? Note::Fixed
                            : !RankingServerChoice::InUse(e).empty() ? Note::NextScreen
                                                                     : Note::None);
}

void RankingServerEntry::show(State state, Note note, std::string_view detail) {
    // Set even when there is no label, so the state does not depend on the form's layout.
    state_ = state;
    if (auto* label = componentOf<platform::Label>(statusText)) {
        label->setText(StatusText(state, note, detail));
        label->setColor(colourOf(state));
    }
}

// With `choosing` the address is a new choice, stored if the answer allows it; without it the
// check only reports on the address shown and stores nothing.
void RankingServerEntry::check(const std::string& address, bool choosing) {
    auto& e = engine();
    auto* backend = e.system<platform::BackendSystem>();
    const bool fixed = RankingServerChoice::FixedForThisRun(e);
    // Numbers this request. If check 4 is pending when the player connects again, the counter
    // becomes 5, and the answer to 4 is dropped because 4 no longer equals checks_.
    const std::uint64_t mine = ++checks_;
    // Without a backend nothing can be asked, so a new choice is not stored.
    if (!backend) {
        show(State::Offline, choosing ? Note::NotSaved : Note::None, {});
        return;
    }
    show(State::Checking, fixed ? Note::Fixed : Note::None);
    // The answer may come after this component is gone, so the callback holds a handle it can test
    // instead of `this`.
    platform::Handle<RankingServerEntry> self = this;
    backend->checkServer(address, [self, mine, address, choosing, fixed](const platform::backend::ServerCheck& c) {
        RankingServerEntry* entry = self.get();
        if (!entry || mine != entry->checks_) return;  // the screen has gone, or asked again since
        using Kind = platform::backend::ServerCheck::Kind;
        auto& engine = entry->engine();
        const State state = c.kind == Kind::Ours      ? State::Connected
                            : c.kind == Kind::Offline ? State::Offline
                                                      : State::NotOurs;
        if (c.kind != Kind::Ours)
            engine.log().info(kLog, "the ranking server " + address + ": " + (c.detail.empty() ? "?" : c.detail));
        Note note = fixed ? Note::Fixed : Note::None;
        // An offline server is stored as well, so an address can be set while its server is down.
        // For NotOurs the && stops before Choose is called, and the earlier choice stays; a false
        // from Choose also ends in NotSaved.
        if (choosing) {
            // Something other than a Blast Batter server can never keep a ranking: not kept.
            note = state != State::NotOurs && RankingServerChoice::Choose(engine, address) ? savedNote(engine, address)
                                                                                           : Note::NotSaved;
        } else if (!fixed && address != RankingServerChoice::InUse(engine)) {
            note = Note::NextScreen;
        }
        entry->show(state, note);
    });
}

void RankingServerEntry::Connect() {
    auto& e = engine();
    if (RankingServerChoice::FixedForThisRun(e)) return;
    auto* field = componentOf<platform::InputField>(addressField);
    const std::string address = trimmed(field ? field->text() : std::string());
    if (address.empty()) {
        ThisDeviceOnly();
        return;
    }
    // Puts the trimmed text back, so that the field shows exactly the address being checked.
    if (field && field->text() != address) field->setTextWithoutNotify(address);
    // An empty reason means that the address is well formed; otherwise the reason becomes the end
    // of the status sentence and no server is asked.
    if (const std::string why = RankingServerChoice::Problem(address); !why.empty()) {
        ++checks_;  // an answer to an earlier check no longer applies
        show(State::NotAnAddress, Note::NotSaved, why);
        return;
    }
    check(address, true);
}

void RankingServerEntry::ThisDeviceOnly() {
    auto& e = engine();
    if (RankingServerChoice::FixedForThisRun(e)) return;
    // Drops a pending check, whose late answer could otherwise store its server address over this
    // choice.
    ++checks_;
    if (auto* field = componentOf<platform::InputField>(addressField)) field->setTextWithoutNotify("");
    // There is no server to ask, so the choice is stored at once, as an empty address.
    show(State::ThisDevice, RankingServerChoice::Choose(e, "") ? savedNote(e, "") : Note::NotSaved);
}

}  // namespace game
