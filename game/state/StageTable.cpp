#include "game/state/StageTable.h"

#include <array>
#include <string>

#include "game/state/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {

namespace {
constexpr std::array<std::string_view, StageTable::kStages> kNumber{
    "STAGE 1", "STAGE 2", "STAGE 3", "STAGE 4", "STAGE 5", "STAGE 6", "STAGE 7", "EXTRA STAGE"};
constexpr std::array<std::string_view, StageTable::kStages> kName{"CITY",  "BAYAREA", "DESERT",     "ZOMBIE",
                                                                  "FREET", "INVADER", "MOTHERSHIP", "STARGATE"};
} // namespace

std::string_view StageTable::NumberText(int32_t k) { return Valid(k) ? kNumber[static_cast<std::size_t>(k - 1)] : ""; }

std::string_view StageTable::NameText(int32_t k) { return Valid(k) ? kName[static_cast<std::size_t>(k - 1)] : ""; }

bool StageTable::Unlocked(const StoredSettings& settings, int32_t k) {
    if (!Valid(k)) return false;
    return k == 1 || settings.get(StoredSettings::stage(k - 1)) > 0;
}

void StageTable::Show(int32_t k, std::string_view picture, platform::Image* image, platform::Label* number,
                      platform::Label* name) {
    if (!Valid(k)) return;
    if (image) image->setPicture(std::string(picture));
    if (number) number->setText(std::string(NumberText(k)));
    if (name) name->setText(std::string(NameText(k)));
}

} // namespace game
