#pragma once
// PNG files of frames: pixels are RGBA, 8 bits a channel, the top row first.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Image8 {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, top row first

    // (0, 0) is the top-left pixel; out of range reads black.
    const std::uint8_t* at(int x, int y) const;
};

class Screenshot {
public:
    // False with a message in `error` (unwritable path, empty image).
    static bool writePng(const std::string& path, const Image8& image, std::string& error);
    // False with a message for a missing, damaged or non-PNG file.
    static bool readPng(const std::string& path, Image8& image, std::string& error);
};

}  // namespace platform
