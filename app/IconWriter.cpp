// Writes the game's icon as PNG files for the install, one per size, in the layout of the
// desktops' icon theme folders:
//
//   bb_icon_writer DIR 48 64 128 256   ->   DIR/48x48/apps/blast-batter.png, ...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AppIcon.h"
#include "platform/render/Screenshot.h"

// Handles the sizes one by one, so files written before a bad size or a failed write stay in
// place. Exits with 2 for bad arguments and 1 for a failed write.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bb_icon_writer DIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // atoi gives 0 for text without a leading number, which this refuses. The range must match
        // the clamp in appIcon, or the folder name would disagree with the picture's size.
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "bb_icon_writer: a size from 16 to 1024, not '%s'\n", argv[i]);
            return 2;
        }
        const platform::Picture icon = app::appIcon(size);
        platform::Image8 image;
        image.width = icon.width;
        image.height = icon.height;
        image.rgba = icon.rgba;
        const std::filesystem::path folder = dir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        // Taking an error_code keeps create_directories from throwing on a file system error.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::string error;
        if (!platform::Screenshot::writePng((folder / "blast-batter.png").string(), image, error)) {
            std::fprintf(stderr, "bb_icon_writer: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
