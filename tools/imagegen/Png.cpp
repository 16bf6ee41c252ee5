#include "tools/imagegen/Png.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace imagegen {

Rgb8Image ReadPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    struct Release {
        png_image* image;
        ~Release() { png_image_free(image); }
    } release{&image};
    auto fail = [&](const char* what) { return std::runtime_error("cannot read " + path.string() + ": " + what); };
    if (!png_image_begin_read_from_file(&image, path.c_str())) throw fail(image.message);
    image.format = PNG_FORMAT_RGB;
    Rgb8Image picture(int(image.width), int(image.height));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), int(PNG_IMAGE_ROW_STRIDE(image)), nullptr))
        throw fail(image.message);
    return picture;
}

}  // namespace imagegen
