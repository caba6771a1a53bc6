#pragma once
// The ending's music: with the music switched on it survives the scene changes of the ending,
// so one piece plays on from "MainSceneEnd" into "MainSceneEnd2"; with the music off its
// object is made inactive. The music of a later ending scene takes over from it: an ending scene
// that brings its own (the credits) starts it afresh, and whatever music had survived into that
// scene (the ending's faded out, or the menus') is removed, so two never play at once. The
// credits remove it before they go home; should any other scene be loaded while it plays, it
// removes itself in that scene's first frame.
//
// Scene: on the music object "BGM" of the ending scenes that start a piece.
#include <string>
#include <string_view>

#include "platform/engine/Behaviour.h"

namespace game {

class DontDestroyEndingBgm : public platform::Behaviour {
public:
    std::string className() const override { return "DontDestroyEndingBgm"; }
    void awake() override;
    void start() override;
    void update() override;

    // The scenes the ending's music plays through.
    static bool InTheEnding(std::string_view scene);
};

}  // namespace game
