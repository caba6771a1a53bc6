/*
 * Keeps unsent scores as lines of text in the stored settings and sends them with one request at a
 * time per class and name. Submit stores the score, then joins a running send or starts one;
 * SendAll starts one for each stored score that has none. Both share the in-flight table of the
 * backend client. What goes out is read back from the settings, not taken from the caller. The
 * answer removes the score or leaves it there, starts the next send if one was asked for, and then
 * runs the waiting callbacks.
 */
#include "game/online/RankingOutbox.h"

#include <charconv>
#include <map>
#include <memory>
#include <utility>

#include "game/online/OnlineBackend.h"
#include "platform/backend/Client.h"
#include "platform/backend/FieldRules.h"
#include "platform/engine/Engine.h"

namespace game {

namespace pb = platform::backend;

namespace {

constexpr std::string_view kLog = "RankingOutbox";
constexpr const char* kName = "Name";
constexpr const char* kScore = "Score";

// The tab keeps class and name apart: without it "Ranking" with "2x" and "Ranking2" with "x" would
// share one key, and one would wait on the other's send.
std::string keyOf(std::string_view className, std::string_view name) {
    return std::string(className) + '\t' + std::string(name);
}

// Cuts the text at line breaks and each line at its first two tabs: "Ranking\t120\tBob" has them
// at 7 and 11, which gives class "Ranking", score 120 and name "Bob". A skipped line is gone for
// good after the next store, which writes only the entries it is given.
std::vector<RankingOutbox::Entry> parse(const std::string& text) {
    std::vector<RankingOutbox::Entry> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        const std::size_t first = line.find('\t');
        // With no first tab, npos + 1 would wrap to 0 and search the line from its start, so npos
        // is passed on instead.
        const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
        if (second == std::string_view::npos) continue;  // not a line of ours: left out
        RankingOutbox::Entry e;
        e.className = std::string(line.substr(0, first));
        const std::string_view score = line.substr(first + 1, second - first - 1);
        e.name = std::string(line.substr(second + 1));
        const auto [p, ec] = std::from_chars(score.data(), score.data() + score.size(), e.score);
        // The number must fill its field and fit an int: "12x" or an overflowing number drops the
        // line, as does a score of 0 or less.
        if (ec != std::errc() || p != score.data() + score.size() || e.score <= 0 || e.name.empty() ||
            !pb::FieldRules::rankingClass(e.className))
            continue;
        out.push_back(std::move(e));
    }
    return out;
}

// Replaces the whole stored text, so a caller must pass every entry that is to stay. An empty list
// stores an empty text, which parse reads as no entries.
void store(const StoredSettings& settings, const std::vector<RankingOutbox::Entry>& entries) {
    std::string text;
    for (const auto& e : entries) text += e.className + '\t' + std::to_string(e.score) + '\t' + e.name + '\n';
    settings.set(RankingOutbox::unsentBests, text);
}

// Takes the best out once the ranking has it: only when nothing better was remembered meanwhile.
void forget(const StoredSettings& settings, const RankingOutbox::Entry& sent) {
    // Read afresh, because the list may have changed during the request: with 500 sent and 700
    // stored by now, 700 <= 500 is false and the 700 stays.
    auto entries = RankingOutbox::Unsent(settings);
    const auto before = entries.size();
    std::erase_if(entries, [&](const RankingOutbox::Entry& e) {
        return e.className == sent.className && e.name == sent.name && e.score <= sent.score;
    });
    if (entries.size() != before) store(settings, entries);
}

// For good: the name can never enter this ranking as it is.
bool refusal(const std::string& code) {
    // A code not listed here counts as temporary and leaves the score stored; adding one makes
    // that answer delete the score.
    return code == "name_taken" || code == "invalid_field" || code == "unknown_class" || code == "invalid_request" ||
           code == "forbidden";
}

// What is on its way, per backend client, within this run. Held by the sends' completions, so it
// lives while something is in flight and no longer (a new engine's client starts afresh).
struct Sending {
    bool again = false;                      // remembered anew while on its way
    std::vector<RankingOutbox::Done> now;    // told how this send ends
    std::vector<RankingOutbox::Done> later;  // told how the next one ends
};
struct InFlight {
    std::map<std::string, Sending> byKey;
};

// The table holds weak pointers only, so the callers and the pending completions keep a state
// alive. Expired entries are swept out first, which keeps the table from growing with each past
// client.
std::shared_ptr<InFlight> inFlightOf(const pb::Client* client) {
    static std::map<const pb::Client*, std::weak_ptr<InFlight>> all;
    std::erase_if(all, [](const auto& kv) { return kv.second.expired(); });
    auto& slot = all[client];
    auto state = slot.lock();
    if (!state) {
        state = std::make_shared<InFlight>();
        slot = state;
    }
    return state;
}

bool reachable(const platform::Engine& engine) {
    return engine.app().reachability() != platform::NetworkReachability::NotReachable;
}

// Must not be called while a request for this key is running. The callbacks to be told are taken
// from `later`, so a caller queues its own there beforehand.
void send(platform::Engine& engine, pb::Client& client, const std::shared_ptr<InFlight>& state, const std::string& key,
          const std::string& className, const std::string& name) {
    const auto score = RankingOutbox::UnsentScore(StoredSettings(engine), className, name);
    Sending& sending = state->byKey[key];
    sending.now = std::move(sending.later);
    sending.later.clear();
    sending.again = false;
    if (!score) {
        // Taken out meanwhile (sent by an earlier run's answer): nothing left to send.
        auto done = std::move(sending.now);
        // Erasing destroys `sending`, hence the move just above. It comes before the callbacks so
        // that one submitting the same name again starts a new send instead of queueing behind a
        // finished one.
        state->byKey.erase(key);
        RankingOutbox::Outcome outcome;
        outcome.kind = RankingOutbox::Outcome::Kind::NotSent;
        outcome.code = "nothing_to_send";
        for (auto& d : done)
            if (d) d(outcome);
        return;
    }
    pb::Record record;
    record.className = className;
    record.set(kName, name);
    record.set(kScore, *score);
    const RankingOutbox::Entry sent{className, name, *score};
    // The completion holds engine and client as plain pointers, so both must still exist when it
    // runs. Its copy of `state` keeps the in-flight table alive until then.
    platform::Engine* e = &engine;
    pb::Client* c = &client;
    client.save(std::move(record), [e, c, state, key, sent](const pb::Result<pb::Record>& r) {
        const StoredSettings settings(*e);
        RankingOutbox::Outcome outcome;
        if (r) {
            outcome.kind = RankingOutbox::Outcome::Kind::Sent;
            outcome.record = r.value();
            forget(settings, sent);
        } else {
            outcome.code = r.errorCode();
            outcome.message = r.errorMessage();
            outcome.kind =
                refusal(outcome.code) ? RankingOutbox::Outcome::Kind::Refused : RankingOutbox::Outcome::Kind::NotSent;
            if (outcome.kind == RankingOutbox::Outcome::Kind::Refused) {
                forget(settings, sent);
                e->log().warning(kLog, "the ranking refused the best " + std::to_string(sent.score) + " of " +
                                           sent.name + " in " + sent.className + " for good: " + outcome.message);
            } else {
                e->log().info(kLog, "the best " + std::to_string(sent.score) + " of " + sent.name + " in " +
                                        sent.className + " is kept to send later: " + outcome.message);
            }
        }
        Sending& slot = state->byKey[key];
        // Moved out first, because the slot is about to be reused or erased while these callbacks
        // still have to run.
        auto done = std::move(slot.now);
        slot.now.clear();
        // Say 500 is on its way when 700 is submitted: the answer for 500 leaves 700 stored, and
        // this call sends it for the callbacks in `later`. As send clears `again`, a failed
        // request is followed by one more, not by an endless run.
        if (slot.again) {
            send(*e, *c, state, key, sent.className, sent.name);
        } else {
            state->byKey.erase(key);
        }
        for (auto& d : done)
            if (d) d(outcome);
    });
}

}  // namespace

std::vector<RankingOutbox::Entry> RankingOutbox::Unsent(const StoredSettings& settings) {
    return parse(settings.get(unsentBests));
}

std::optional<int> RankingOutbox::UnsentScore(const StoredSettings& settings, std::string_view className,
                                              std::string_view name) {
    // Remember keeps a single entry per class and name, so the first match is the one that counts.
    for (const Entry& e : Unsent(settings))
        if (e.className == className && e.name == name) return e.score;
    return std::nullopt;
}

// True means that the settings hold this score or a better one, not that anything was written:
// with 500 stored, 400 returns true and changes nothing.
bool RankingOutbox::Remember(const StoredSettings& settings, const Entry& entry) {
    // A tab or a line break would break the stored lines; no ranking takes a name with one anyway.
    if (entry.score <= 0 || entry.name.empty() || !pb::FieldRules::rankingClass(entry.className) ||
        entry.name.find_first_of("\t\n") != std::string::npos)
        return false;
    auto entries = Unsent(settings);
    for (Entry& e : entries) {
        if (e.className != entry.className || e.name != entry.name) continue;
        if (e.score >= entry.score) return true;
        e.score = entry.score;
        store(settings, entries);
        return true;
    }
    entries.push_back(entry);
    store(settings, entries);
    return true;
}

void RankingOutbox::Submit(platform::Engine& engine, const Entry& entry, Done done) {
    const StoredSettings settings(engine);
    // Kept before anything is sent: whatever becomes of the request, the best is on the device.
    const bool kept = Remember(settings, entry);
    pb::Client* client = OnlineBackend::Of(engine);
    Outcome notSent;
    notSent.kind = Outcome::Kind::NotSent;
    // An entry that was not kept cannot be sent either, since send looks its score up in the
    // settings. In these three cases the callback runs before Submit returns.
    if (!kept || !client || !reachable(engine)) {
        notSent.code = !kept ? "not_kept" : !client ? "no_backend" : "network";
        if (done) done(notSent);
        return;
    }
    auto state = inFlightOf(client);
    const std::string key = keyOf(entry.className, entry.name);
    auto it = state->byKey.find(key);
    if (it != state->byKey.end()) {
        // On its way already: the better score goes right after it.
        it->second.again = true;
        it->second.later.push_back(std::move(done));
        return;
    }
    state->byKey[key].later.push_back(std::move(done));
    send(engine, *client, state, key, entry.className, entry.name);
}

void RankingOutbox::SendAll(platform::Engine& engine) {
    pb::Client* client = OnlineBackend::Of(engine);
    if (!client || !reachable(engine)) return;
    const auto entries = Unsent(StoredSettings(engine));
    if (entries.empty()) return;
    auto state = inFlightOf(client);
    for (const Entry& e : entries) {
        const std::string key = keyOf(e.className, e.name);
        // Unlike Submit, this leaves `again` unset: nothing new was remembered here, so the
        // running send needs no successor.
        if (state->byKey.count(key)) continue;  // on its way
        engine.log().info(kLog, "sending the best " + std::to_string(e.score) + " of " + e.name + " in " + e.className +
                                    ", not sent before");
        state->byKey[key];
        // No callback is queued, so the outcome shows only in the settings and the log.
        send(engine, *client, state, key, e.className, e.name);
    }
}

void UnsentBestSender::start() {
    RankingOutbox::SendAll(engine());
}

}  // namespace game
