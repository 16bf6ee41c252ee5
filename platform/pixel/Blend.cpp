#include "platform/pixel/Blend.h"

#include "platform/Geometry.h"
#include "platform/pixel/Dispatch.h"

void BlendPixels(std::uint8_t* dst, const std::uint8_t* src, std::size_t count, int f) {
    pixel::Rows().Blend(dst, dst, src, count, f);
}

void BlendPixelsInto(std::uint8_t* work, const std::uint8_t* current, const std::uint8_t* next, std::size_t count,
                     int f) {
    pixel::Rows().Blend(work, current, next, count, f);
}

int BlendFactor(int percent) { return vd::MulDiv(256, percent, 100); }
