#pragma once
// The Zero fighter of stage 5 "FREET", one model for the plane a home run sends off (the
// resource "zero") and for the look the home-run ball itself takes on (the ball's child
// "zero"): nose along +z, a wingspan of 9 units, the hinomaru on its wings.
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace scenes {

// Adds the plane's parts below `plane`, in its own units; with `cowlOnPlane` the black engine
// cowling is the renderer of `plane` itself (a look shown and hidden by that one renderer).
void addZeroFighterParts(platform::Engine& e, platform::SceneObject* plane, bool cowlOnPlane = false);

// The ball's fighter look: its child "zero", inactive until a home run turns the ball into
// the plane. The cowling is the child's own renderer, which the ball shows and hides; the
// other parts follow it (CompositeLook). The plane is drawn at its full size, unscaled by the
// ball, and points along the world's +z once the ball takes back its starting rotation.
platform::SceneObject* attachZeroLook(platform::Engine& e, platform::SceneObject* ball);

}  // namespace scenes
