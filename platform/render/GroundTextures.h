#pragma once
// The textures the game makes for itself when the window opens (no image files): the ground's
// details, one layer each of a 2D texture array, every one tiling seamlessly, and a cloud noise
// for the sky. A layer holds a tint around mid grey (128 leaves the surface's own colour as it
// is), so a stage keeps its palette and the texture adds only grain, blades, ripples and seams.
//
//   layer 0 grass: blades and clumps, lighter tips;      1 sand: wind ripples and grains;
//   layer 2 asphalt: fine grain and patches;             3 deck plates: welded plates with rivets;
//   layer 4 planks: boards with their grain and the gaps between them.
#include <cstdint>
#include <vector>

namespace platform {

struct GroundTextures {
    static constexpr int kSize = 256;
    static constexpr int kLayers = 5;
    enum Layer { kGrass = 0, kSand = 1, kAsphalt = 2, kDeck = 3, kPlanks = 4 };

    // RGBA, kSize x kSize, one layer after another (the CPU's half: tests read it).
    static std::vector<std::uint8_t> makeLayers();
    // One channel of tiling cloud noise, kSize x kSize, values 0 to 255.
    static std::vector<std::uint8_t> makeClouds();

    // The GL half (needs a current context): the array with its mipmaps and the cloud texture.
    void create();
    void destroy();
    ~GroundTextures() { destroy(); }
    unsigned layers = 0, clouds = 0;
};

}  // namespace platform
