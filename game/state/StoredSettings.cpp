#include "game/state/StoredSettings.h"

#include "platform/engine/Engine.h"
#include "platform/settings/SettingsStore.h"

namespace game {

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
