#include "game/state/StoredSettings.h"

#include <array>

#include "platform/engine/Engine.h"
#include "platform/settings/SettingsStore.h"

namespace game {

namespace {
constexpr std::array<std::string_view, 8> kStage{"stage1", "stage2", "stage3", "stage4",
                                                 "stage5", "stage6", "stage7", "stage8"};
constexpr std::array<std::string_view, 6> kHighscore{"highscore",  "highscore2", "highscore3",
                                                     "highscore4", "highscore5", "highscore6"};
constexpr std::array<std::string_view, 4> kFirstPlay{"stage3firstplay", "stage4firstplay", "stage5firstplay",
                                                     "stage6firstplay"};
constexpr std::array<std::string_view, 4> kFirstClear{"stage3firstclear", "stage4firstclear", "stage5firstclear",
                                                      "stage6firstclear"};
constexpr std::array<std::string_view, 4> kWatch{"watch2", "watch3", "watch4", "watch5"};

// Key of number n in a table starting at `first`; empty (reads give the default, writes are
// dropped) outside the table.
template <std::size_t N>
std::string_view pick(const std::array<std::string_view, N>& table, int n, int first) {
    int i = n - first;
    return (i >= 0 && i < static_cast<int>(N)) ? table[static_cast<std::size_t>(i)] : std::string_view{};
}
}  // namespace

StoredSettings::IntKey StoredSettings::stage(int n) {
    return {pick(kStage, n, 1), 0};
}
StoredSettings::IntKey StoredSettings::highscore(int n) {
    return {pick(kHighscore, n, 1), 0};
}
StoredSettings::IntKey StoredSettings::stageFirstPlay(int n) {
    return {pick(kFirstPlay, n, 3), 0};
}
StoredSettings::IntKey StoredSettings::stageFirstClear(int n) {
    return {pick(kFirstClear, n, 3), 0};
}
StoredSettings::IntKey StoredSettings::watchN(int n) {
    return {pick(kWatch, n, 2), 0};
}

StoredSettings::Batch::Batch(const StoredSettings& settings) {
    if (settings.store_ && !(settings.play_ && settings.play_->scratch())) batch_.emplace(*settings.store_);
}

StoredSettings::StoredSettings(const platform::Engine& engine)
    : store_(engine.system<platform::SettingsStore>()), play_(StagePlay::ValuesOf(engine)) {}

int StoredSettings::get(const IntKey& key) const {
    if (key.name.empty()) return key.defaultValue;
    if (play_ && play_->scratch()) {
        const platform::Play::Value* v = play_->find(key.name);
        return v && !v->text ? v->intValue : key.defaultValue;
    }
    if (!store_) return key.defaultValue;
    const int value = store_->getInt(key.name, key.defaultValue);
    // Only a value that is there: a missing key reads its default in the replay too.
    if (play_ && play_->noting() && store_->hasKey(key.name)) play_->note(key.name, value);
    return value;
}

std::string StoredSettings::get(const StringKey& key) const {
    if (key.name.empty()) return std::string(key.defaultValue);
    if (play_ && play_->scratch()) {
        const platform::Play::Value* v = play_->find(key.name);
        return v && v->text ? v->textValue : std::string(key.defaultValue);
    }
    if (!store_) return std::string(key.defaultValue);
    std::string value = store_->getString(key.name, key.defaultValue);
    if (play_ && play_->noting() && store_->hasKey(key.name)) play_->note(key.name, value);
    return value;
}

bool StoredSettings::has(std::string_view key) const {
    if (play_ && play_->scratch()) return play_->find(key) != nullptr;
    return store_ && store_->hasKey(key);
}

void StoredSettings::set(const IntKey& key, int value) const {
    if (key.name.empty()) return;
    if (play_ && play_->scratch()) {
        platform::Play::Value v;
        v.key = std::string(key.name);
        v.intValue = value;
        play_->put(std::move(v));
        return;
    }
    if (store_) store_->setInt(key.name, value);
}

void StoredSettings::set(const StringKey& key, std::string_view value) const {
    if (key.name.empty()) return;
    if (play_ && play_->scratch()) {
        platform::Play::Value v;
        v.key = std::string(key.name);
        v.text = true;
        v.textValue = std::string(value);
        play_->put(std::move(v));
        return;
    }
    if (store_) store_->setString(key.name, value);
}

}  // namespace game
