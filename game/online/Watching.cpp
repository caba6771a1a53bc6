/*
 * Fetches a stored play by its id, decodes it and runs it as a replay with an overlay on top.
 * WatchButton begins this through Watching::Start, which hands the fetched bytes to StartFrom.
 * Once the replay runs, WatchOverlay shows whose play it is and ends it on a tap of its button or
 * the Back key. Failures come back to the caller as text in Japanese and English.
 */
#include "game/online/Watching.h"

#include "game/online/OnlineBackend.h"
#include "game/online/ScoreBoard.h"
#include "game/state/StagePlay.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PlayCodec.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace game {

namespace {

constexpr std::string_view kLog = "watch";

std::string cannotWatch(const std::string& why) {
    return "このプレイは再生できません\nThis play cannot be watched: " + why;
}

// An empty text also hides the object, and a later non-empty one shows it again.
void setText(const platform::ObjectRef& o, const std::string& text) {
    if (!o) return;
    o->setActive(!text.empty());
    if (auto* label = o->getComponent<platform::Label>()) label->setText(text);
}

}  // namespace

bool Watching::StartFrom(platform::Engine& engine, const std::string& bytes, const std::string& title,
                         const std::string& back, std::string* problem) {
    std::string why;
    const auto play = platform::PlayCodec::decode(bytes, &why);
    StagePlay::ReplayOptions options;
    options.back = back;
    options.overlay = true;
    options.ownSound = true;
    options.title = title;
    // BeginReplay is reached only with a decoded play. Both steps write their reason into why, so
    // one branch reports either failure.
    if (!play || !StagePlay::BeginReplay(engine, *play, options, &why)) {
        engine.log().warning(kLog, "the play cannot be watched: " + why);
        if (problem) *problem = cannotWatch(why);
        return false;
    }
    return true;
}

// Without a backend client, failed is called before Start returns; otherwise it is called from the
// answer. It may be empty, and a replay that starts does not call it.
void Watching::Start(platform::Engine& engine, const std::string& playId, const std::string& title,
                     const std::string& back, const Failed& failed) {
    platform::backend::Client* client = OnlineBackend::Of(engine);
    if (!client) {
        if (failed) failed(cannotWatch(std::string(OnlineBackend::kMissing)));
        return;
    }
    platform::Engine* e = &engine;
    engine.log().info(kLog, "fetching the play " + playId);
    // The texts and the callback are copied because the caller's references may be gone when the
    // answer arrives. The engine is kept as a plain pointer and must outlive the request.
    client->getPlay(
        playId, true, [e, title, back, failed](const platform::backend::Result<platform::backend::StoredPlay>& r) {
            if (!r) {
                e->log().warning(kLog, "the play could not be fetched: " + r.errorMessage());
                if (failed) failed("プレイを読み込めませんでした\nThe play could not be loaded: " + r.errorMessage());
                return;
            }
            std::string problem;
            // An empty title falls back to the name stored with the play.
            if (!StartFrom(*e, r.value().data, title.empty() ? r.value().name : title, back, &problem) && failed)
                failed(problem);
        });
}

void WatchButton::OnClick() {
    auto& e = engine();
    // A button without a play does nothing, nor does a press while a replay is already running.
    if (playId.empty() || StagePlay::Replaying(e)) return;
    platform::Handle<ScoreBoard> board = e.findComponent<ScoreBoard>("ScoreBoard");
    if (board) board->notice(std::string(Watching::kLoading));
    Watching::Start(e, playId, title, "RankingScene", [board](const std::string& problem) {
        if (board) board->notice(problem);
    });
}

void WatchOverlay::start() {
    // Without a replay the name stays empty and only the heading is shown.
    const StagePlay::ReplayOptions* replay = StagePlay::Replay(engine());
    std::string who = replay ? replay->title : std::string();
    while (!who.empty() && who.back() == ' ') who.pop_back();
    // Whose play, once: the name is the same in both languages.
    setText(title, who.empty() ? "観戦中  WATCHING" : "観戦中  WATCHING\n" + who);
}

void WatchOverlay::update() {
    auto& e = engine();
    if (!StagePlay::Replaying(e)) return;
    auto* input = e.system<platform::InputSystem>();
    if (!input) return;
    const platform::RectTransform* rect = backButton ? backButton->getComponent<platform::RectTransform>() : nullptr;
    for (const platform::InputEvent& ev : input->liveEvents()) {
        // The release has to lie inside the button's rectangle; without a button or its rectangle
        // only the Back key leaves.
        const bool tapped =
            ev.kind == platform::InputEvent::Kind::PointerUp && rect && rect->worldRect().contains(ev.position);
        const bool back = ev.kind == platform::InputEvent::Kind::KeyDown && ev.key == platform::Key::Back;
        if (tapped || back) {
            e.log().info(kLog, "the watcher left the play");
            StagePlay::Leave(e);
            // Stops at the first match, so a tap and a Back key in the same frame leave only once.
            return;
        }
    }
}

}  // namespace game
