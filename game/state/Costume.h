#pragma once
// The costume codes the stored "hat" and "cloth" hold. A hat is a child of the heroine's head
// bone, a uniform a child of "Humanoid", each found by the name its code gives: the home screen,
// the costume room and the stage drivers all dress her by this one table.
//
//   code  hat             uniform
//   0     (none)          (none)
//   1     "SombreroHat"   "uniform"
//   2     "TopHat"        "uniform2"
//   3     "WizardsHat"    "uniform3"
//   4     "BaseballHat"   "uniform4"
//   5     "ChristmasHat"  "uniform5"
#include <string_view>

namespace game {

struct Costume {
    // The head bone below "Humanoid".
    static constexpr std::string_view kHeadPath =
        "Root/J_Bip_C_Hips/J_Bip_C_Spine/J_Bip_C_Chest/J_Bip_C_UpperChest/J_Bip_C_Neck/J_Bip_C_Head";

    // Empty for 0 and for any code outside the table: such a code changes nothing.
    static constexpr std::string_view HatName(int code) {
        switch (code) {
        case 1:
            return "SombreroHat";
        case 2:
            return "TopHat";
        case 3:
            return "WizardsHat";
        case 4:
            return "BaseballHat";
        case 5:
            return "ChristmasHat";
        default:
            return {};
        }
    }
    static constexpr std::string_view UniformName(int code) {
        switch (code) {
        case 1:
            return "uniform";
        case 2:
            return "uniform2";
        case 3:
            return "uniform3";
        case 4:
            return "uniform4";
        case 5:
            return "uniform5";
        default:
            return {};
        }
    }
};

}  // namespace game
