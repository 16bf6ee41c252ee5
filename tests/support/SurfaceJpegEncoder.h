#pragma once
// Baseline JPEGs made with libjpeg for the decoder's tests and benchmark.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

#include "platform/Canvas.h"

namespace surface_test {

// fullChroma keeps the colour at full resolution (4:4:4) instead of libjpeg's
// default 4:2:0, so that flat 8 x 8 blocks come back within rounding.
inline std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::function<TColor(int, int)>& color,
                                            int quality, bool fullChroma) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (fullChroma)
        for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const TColor c = color(x, y);
            row[std::size_t(x) * 3] = JSAMPLE(c & 0xFF);
            row[std::size_t(x) * 3 + 1] = JSAMPLE(c >> 8 & 0xFF);
            row[std::size_t(x) * 3 + 2] = JSAMPLE(c >> 16 & 0xFF);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

}  // namespace surface_test
