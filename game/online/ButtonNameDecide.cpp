/*
 * Checks the typed name, gives it a random tag, stores the result and moves on to the profile
 * screen. A refused name returns before anything is generated or stored. The tag is drawn from the
 * system's entropy, or from a clock-seeded generator if that source throws.
 */
#include "game/online/ButtonNameDecide.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <limits>
#include <random>

#include "game/online/PlayerName.h"
#include "game/state/HomeValues.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/InputField.h"

namespace game {

platform::StaticField<std::string> ButtonNameDecide::passwordChars{"ButtonNameDecide", "passwordChars",
                                                                   "0123456789abcdefghijklmnopqrstuvwxyz"};

namespace {

// A uniform index below `n` from 32-bit draws, by rejection (no modulo bias).
template <class Draw>
std::uint32_t uniformBelow(std::uint32_t n, Draw draw) {
    // The largest multiple of `n` that fits below the 32-bit maximum. For 36 characters it is
    // 4294967292: the four draws from there up are thrown away, so each remainder is equally
    // likely. `n` must not be 0, which GeneratePassword rules out by returning early on an empty
    // alphabet.
    const std::uint32_t limit =
        std::numeric_limits<std::uint32_t>::max() - std::numeric_limits<std::uint32_t>::max() % n;
    std::uint32_t r = 0;
    do r = static_cast<std::uint32_t>(draw());
    while (r >= limit);
    return r % n;
}

// When the system's entropy source cannot be opened (it always can on the desktops and
// phones the game runs on), a generator seeded from the clock still differs between devices.
std::mt19937& fallbackGenerator() {
    // Seeded once and then shared, so later calls continue the sequence; reseeding at each call
    // could repeat characters when the clock has not moved on.
    static std::mt19937 g(
        static_cast<std::uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&g)));
    return g;
}

}  // namespace

std::string ButtonNameDecide::GeneratePassword(int length) {
    const std::string& chars = passwordChars.get();
    std::string out;
    if (length <= 0 || chars.empty()) return out;
    const auto n = static_cast<std::uint32_t>(chars.size());
    try {
        std::random_device entropy;
        for (int i = 0; i < length; ++i) out += chars[uniformBelow(n, [&] { return entropy(); })];
    } catch (const std::exception&) {
        // The source may fail partway: three characters already drawn would make a tag of nine
        // instead of six.
        out.clear();
        for (int i = 0; i < length; ++i) out += chars[uniformBelow(n, [] { return fallbackGenerator()(); })];
    }
    return out;
}

void ButtonNameDecide::awake() {
    inputField = engine().find("Canvas/Panel/Panel/InputField");
}

void ButtonNameDecide::OnClick() {
    auto& e = engine();
    platform::SceneObject* fieldObject = inputField.get();
    auto* field = fieldObject ? fieldObject->getComponent<platform::InputField>() : nullptr;
    if (!field) e.log().warning(className(), "no input field \"Canvas/Panel/Panel/InputField\"; deciding \"NO NAME\"");
    const std::string typed = field ? field->text() : std::string();

    const std::string problem = PlayerName::Problem(typed, HomeValues::kIdLength);
    // Called for an accepted name too, with an empty problem.
    PlayerName::ShowMessage(fieldObject, problem);
    if (!problem.empty()) {
        e.log().info(className(), "name refused: " + problem);
        return;
    }

    id = "(ID:" + GeneratePassword(kTagCharacters) + ")";
    const std::string name = typed.empty() ? std::string(StoredSettings::kNoName) : typed;
    const StoredSettings settings(e);
    // The member holds name and tag together, as stored, while the field of the same name in
    // HomeValues takes the bare name, with the tag kept beside it in `id`.
    playerName = name + id;
    settings.set(StoredSettings::name, playerName);
    HomeValues::playerName = name;
    HomeValues::id = id;
    // Added as unsigned because signed overflow is undefined: a stored 2147483647 wraps to a
    // negative count instead. WordBatter reads this count to decide when to draw a new pair.
    settings.set(StoredSettings::watch,
                 static_cast<int>(static_cast<std::uint32_t>(settings.get(StoredSettings::watch)) + 1u));
    SceneGate::Load(e, Scenes::Profile, className());
}

}  // namespace game
