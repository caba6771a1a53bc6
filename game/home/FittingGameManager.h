#pragma once
// The costume room's driver ("FittingScene"). When the room starts it puts on the stored hat and
// uniform; on Android the back key stores the hat worn here and quits. Its shared fields are
// the room's: the hat worn (changed by the hat buttons), the uniform loaded at the start, the
// worn hat's object, the head bone, the heroine, and (from FittingValues, which the unlock
// shares) the locked slot a rewarded video is to open, `buttonNum`.
//
// Scene: on "GameManager", with "Humanoid" (her head bone "J_Bip_C_Head" holding the hats, her
// uniforms below her) and "BGM".
#include <string>

#include "game/state/FittingValues.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticFields.h"

namespace game {

class FittingGameManager : public platform::Behaviour, public FittingValues {
public:
    std::string className() const override { return "FittingGameManager"; }
    void start() override;
    void update() override;

    // The head bone below `obj` into `myHead`: a depth-first walk in which an object with
    // children is taken when its name is "J_Bip_C_Head" (a childless one never is), and a
    // deeper find does not stop its parents' walk, so the last match met wins.
    void SearchHead(platform::SceneObject* obj);

    static platform::StaticField<int> hat;
    static platform::StaticField<int> cloth;
    // Handles: they read as none once the room is gone.
    static platform::ObjectRef nowHat;
    static platform::ObjectRef myHead;
    static platform::ObjectRef player;
};

}  // namespace game
