/*
 * Forwards typed reads and writes to the engine's settings store through one unowned pointer,
 * fetched at construction and checked for null before each use.
 */
#include "game/state/StoredSettings.h"

#include "platform/engine/Engine.h"
#include "platform/settings/SettingsStore.h"

namespace game {

StoredSettings::Batch::Batch(const StoredSettings& settings) {
    // With no store, `batch_` stays empty and no transaction opens.
    if (settings.store_) batch_.emplace(*settings.store_);
}

StoredSettings::StoredSettings(const platform::Engine& engine) : store_(engine.system<platform::SettingsStore>()) {}

int StoredSettings::get(const IntKey& key) const {
    // Stage 7's row names no `best`, so its `bestKey()` returns 0 here without asking the store.
    if (!store_ || key.name.empty()) return key.defaultValue;
    return store_->getInt(key.name, key.defaultValue);
}

std::string StoredSettings::get(const StringKey& key) const {
    if (!store_ || key.name.empty()) return std::string(key.defaultValue);
    return store_->getString(key.name, key.defaultValue);
}

bool StoredSettings::has(std::string_view key) const {
    // Unlike `get` and `set`, an empty key is passed on to the store.
    return store_ && store_->hasKey(key);
}

void StoredSettings::set(const IntKey& key, int value) const {
    if (store_ && !key.name.empty()) store_->setInt(key.name, value);
}

void StoredSettings::set(const StringKey& key, std::string_view value) const {
    if (store_ && !key.name.empty()) store_->setString(key.name, value);
}

}  // namespace game
