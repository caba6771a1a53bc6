#include "platform/render/GroundTextures.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int N = GroundTextures::kSize;

// A lattice value in [0, 1] that repeats every `period` cells.
float lattice(int x, int y, int period, unsigned seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth value noise over the texture that tiles, `cellsU` lattice cells across it and `cellsV`
// up it.
float noise2(float u, float v, int cellsU, int cellsV, unsigned seed) {
    const float x = u * static_cast<float>(cellsU), y = v * static_cast<float>(cellsV);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        return lattice(((i % cellsU) + cellsU) % cellsU, ((j % cellsV) + cellsV) % cellsV, 1 << 20, seed);
    };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float noise(float u, float v, int cells, unsigned seed) {
    return noise2(u, v, cells, cells, seed);
}

float fbm(float u, float v, int cells, int octaves, unsigned seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * noise(u, v, cells << o, seed + static_cast<unsigned>(o) * 17u);
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

std::uint8_t byte(float v) {
    // Never negative, so + 0.5 rounds as lround would; kept so the pictures stay the same to the bit.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Tints around 0.5 (the surface's own colour) for one texel of a layer.
struct Tint {
    float r, g, b;
};

Tint grass(float u, float v) {
    const float clumps = fbm(u, v, 8, 3, 11);
    // Blades: short strokes, a fine noise stretched along v.
    const float blade = noise2(u, v, 96, 24, 12) * 0.6f + noise(u, v, 64, 13) * 0.4f;
    const float k = 0.41f + 0.1f * clumps + 0.1f * blade;
    // Lighter, yellower tips where the blades catch the light.
    const float tip = std::max(0.0f, blade - 0.62f) * 0.8f;
    return {k + tip * 0.5f, k + tip * 0.35f, k * 0.92f};
}

Tint sand(float u, float v) {
    // Ripples across the wind, bent by a slow noise; grains over them.
    const float bend = fbm(u, v, 4, 2, 21) * 6.0f;
    const float ripple = 0.5f + 0.5f * std::sin((v * 22.0f + bend) * 6.2831853f);
    const float grain = noise(u, v, 128, 22);
    const float k = 0.43f + 0.08f * ripple + 0.09f * grain + 0.05f * fbm(u, v, 8, 2, 23);
    return {k, k * 0.98f, k * 0.94f};
}

Tint asphalt(float u, float v) {
    const float grain = noise(u, v, 128, 31) * 0.5f + noise(u, v, 64, 32) * 0.5f;
    const float patch = fbm(u, v, 4, 3, 33);
    const float k = 0.4f + 0.14f * grain + 0.12f * (patch - 0.5f);
    return {k, k, k * 1.02f};
}

Tint deck(float u, float v) {
    // Two by four plates a tile, welded seams between them, a rivet at each plate's corners.
    const float pu = u * 2.0f, pv = v * 4.0f;
    const float fu = pu - std::floor(pu), fv = pv - std::floor(pv);
    const float seam = std::min({fu, 1 - fu, (fv)*0.5f, (1 - fv) * 0.5f});
    float k = 0.47f + 0.05f * fbm(u, v, 8, 2, 41) + 0.03f * noise(u, v, 128, 42);
    // Each plate a touch lighter or darker than its neighbours.
    k += 0.04f * (lattice(static_cast<int>(pu), static_cast<int>(pv), 1 << 20, 43) - 0.5f);
    if (seam < 0.012f) k *= 0.55f;
    const float ru = std::min(fu, 1 - fu), rv = std::min(fv, 1 - fv) * 0.5f;
    if (std::hypot(ru - 0.05f, rv - 0.025f) < 0.014f) k *= 1.25f;
    return {k, k, k};
}

Tint planks(float u, float v) {
    // Eight boards a tile along u, their grain running along it, the butt joints of
    // neighbouring boards staggered; a dark gap between boards.
    const float pv = v * 8.0f;
    const int board = static_cast<int>(std::floor(pv));
    const float fv = pv - static_cast<float>(board);
    const float shift = lattice(board, 0, 8, 61);
    const float pu = u * 2.0f + shift;
    const float fu = pu - std::floor(pu);
    const float grain = noise2(u + shift, v, 6, 64, 62) * 0.6f + noise2(u, v, 24, 128, 63) * 0.4f;
    // Each board a touch lighter or darker than the next (two boards a tile along u).
    float k = 0.44f + 0.1f * grain + 0.05f * (lattice(board, static_cast<int>(std::floor(pu)), 2, 64) - 0.5f);
    // The gaps one even dark, so boards meet across the tile's edge as they do inside it.
    if (std::min(fv, 1 - fv) < 0.05f || std::min(fu, 1 - fu) < 0.006f) k = 0.24f;
    return {k * 1.04f, k, k * 0.94f};
}

}  // namespace

std::vector<std::uint8_t> GroundTextures::makeLayers() {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(N) * N * 4 * kLayers);
    Tint (*makers[kLayers])(float, float) = {grass, sand, asphalt, deck, planks};
    std::size_t i = 0;
    for (int layer = 0; layer < kLayers; ++layer)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const Tint t = makers[layer](static_cast<float>(x) / N, static_cast<float>(y) / N);
                out[i++] = byte(t.r);
                out[i++] = byte(t.g);
                out[i++] = byte(t.b);
                out[i++] = 255;
            }
    return out;
}

std::vector<std::uint8_t> GroundTextures::makeClouds() {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(N) * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            out[static_cast<std::size_t>(y) * N + x] =
                byte(fbm(static_cast<float>(x) / N, static_cast<float>(y) / N, 4, 5, 51));
    return out;
}

void GroundTextures::create() {
    if (layers) return;
    const std::vector<std::uint8_t> pixels = makeLayers();
    glGenTextures(1, &layers);
    glBindTexture(GL_TEXTURE_2D_ARRAY, layers);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, N, N, kLayers, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);

    const std::vector<std::uint8_t> cloud = makeClouds();
    glGenTextures(1, &clouds);
    glBindTexture(GL_TEXTURE_2D, clouds);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, N, N, 0, GL_RED, GL_UNSIGNED_BYTE, cloud.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GroundTextures::destroy() {
    if (layers) glDeleteTextures(1, &layers);
    if (clouds) glDeleteTextures(1, &clouds);
    layers = clouds = 0;
}

}  // namespace platform
