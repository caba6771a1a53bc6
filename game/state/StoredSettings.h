#pragma once
// The stored settings' keys with their defaults, and typed reads and writes that fall back to
// the defaults when the engine has no settings store (small test scenes run without one).
// Writes that belong together are made inside one `Batch`, so a kill never keeps half of them.
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings/SettingsStore.h"

namespace platform {
class Engine;
}  // namespace platform

namespace game {

class StoredSettings {
public:
    // A key without a name (the default stage row's, say) reads its default and drops writes.
    struct IntKey {
        std::string_view name;
        int defaultValue;
    };
    struct StringKey {
        std::string_view name;
        std::string_view defaultValue;
    };

    // Preferences and costume.
    static constexpr IntKey bgm{"bgm", 1};
    static constexpr IntKey se{"se", 1};
    static constexpr IntKey hat{"hat", 0};
    static constexpr IntKey cloth{"cloth", 1};
    // Empty at the home screen; the name change offers "NO NAME" instead.
    static constexpr StringKey name{"name", ""};
    static constexpr std::string_view kNoName = "NO NAME";
    // The ranking server the player chose in the settings panel: its address, or empty for
    // this device only (the ranking kept on the device). A file from before the choice has
    // none, which is this device only, as the game was then.
    static constexpr StringKey rankingServer{"rankingServer", ""};

    // Progress and unlocks. Each stage's own keys ("stage1", "highscore", "stage3firstplay",
    // "stage3firstclear") are in its row of the stage table (StageTable.h), the marks of the
    // uniforms a video opens ("watch2" .. "watch5") with the costume room's lock slots
    // (game/home/LockSlots.h).
    static constexpr IntKey firstplay{"firstplay", 1};
    static constexpr IntKey watch{"watch", 0};
    static constexpr IntKey batterword{"batterword", 1};
    static constexpr IntKey pitcherword{"pitcherword", 1};

    // The writes made while it lives reach the file together when it ends, in one transaction
    // (platform::SettingsStore::Batch); reads meanwhile see them. Nothing to do without a store.
    class Batch {
    public:
        explicit Batch(const StoredSettings& settings);

    private:
        std::optional<platform::SettingsStore::Batch> batch_;
    };

    explicit StoredSettings(const platform::Engine& engine);
    explicit StoredSettings(platform::SettingsStore* store) : store_(store) {}

    bool available() const { return store_ != nullptr; }
    int get(const IntKey& key) const;
    std::string get(const StringKey& key) const;
    bool has(std::string_view key) const;
    // Without a store the write is dropped (there is nowhere for it to last).
    void set(const IntKey& key, int value) const;
    void set(const StringKey& key, std::string_view value) const;
    // Sound effects play only while "se" is 1.
    bool soundOn() const { return get(se) == 1; }
    bool musicOn() const { return get(bgm) != 0; }

private:
    platform::SettingsStore* store_ = nullptr;
};

}  // namespace game
