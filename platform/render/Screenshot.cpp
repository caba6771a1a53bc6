/*
 * Writes frames to PNG files through libpng's row-by-row interface and reads them back through its
 * simplified one. Both directions work on Image8's tightly packed RGBA rows, top row first, so a
 * picture needs no flip either way, and both report failure as false with a message.
 */
#include "platform/render/Screenshot.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace platform {

const std::uint8_t* Image8::at(int x, int y) const {
    static const std::uint8_t black[4] = {0, 0, 0, 255};
    if (x < 0 || y < 0 || x >= width || y >= height) return black;
    // In a picture 10 pixels wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool Screenshot::writePng(const std::string& path, const Image8& image, std::string& error) {
    // The exact size match lets the row loop below hand libpng width * 4 bytes from each row
    // start.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "no picture to write";
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        error = "cannot write '" + path + "'";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory for the PNG writer";
        return false;
    }
    // libpng reports errors by jumping back here, so the file and both structs are made before
    // this point and can still be released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "writing '" + path + "' failed";
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) png_write_row(png, const_cast<png_bytep>(image.at(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Pushes the buffered bytes out now: a full disk might otherwise show up in fclose, whose
    // result FileCloser drops.
    if (std::fflush(f.get()) != 0) {
        error = "writing '" + path + "' failed";
        return false;
    }
    return true;
}

bool Screenshot::readPng(const std::string& path, Image8& image, std::string& error) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        error = "cannot read '" + path + "' as PNG: " + img.message;
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    // Filled aside, so a damaged file leaves the caller's image untouched.
    Image8 out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        error = "damaged PNG '" + path + "': " + img.message;
        png_image_free(&img);
        return false;
    }
    image = std::move(out);
    return true;
}

}  // namespace platform
