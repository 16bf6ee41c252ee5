#pragma once
// Bitmap shapes whose pixel memory exceeds what one bitmap may have, with
// the BMP headers that announce them: the same cases run natively and in
// the 32-bit Windows build, where a stride or size computed in 32 bits
// would wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/ResourceStream.h"

namespace surface_test {

struct OversizeCase {
    const char* what;
    int width;
    int height;
    TPixelFormat format;
};

inline constexpr OversizeCase kOversizeCases[] = {
    {"2^30 x 2^30 at 32 bits", 1 << 30, 1 << 30, pf32bit},
    {"a row of 2^32 bytes", 1 << 30, 1, pf32bit},  // stride 0 in 32 bits
    {"a row of 2^31 bytes", 1 << 29, 1, pf32bit},
    {"the widest row at 24 bits", std::numeric_limits<std::int32_t>::max(), 1, pf24bit},
    {"2^34 bytes of short rows", 65536, 65536, pf32bit},  // 0 in 32 bits
    {"2^31 bytes of one-pixel rows", 1, 1 << 29, pf32bit},
};

// A 54-byte BMP (headers only) announcing the shape with bottom-up rows.
inline std::vector<std::uint8_t> OversizeBmp(const OversizeCase& c) {
    std::vector<std::uint8_t> bytes(54, 0);
    const auto put = [&bytes](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    };
    put(0, 0x4D42, 2);  // "BM"
    put(2, 54, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(c.width), 4);
    put(22, std::uint32_t(c.height), 4);
    put(26, 1, 2);
    put(28, std::uint32_t(8 * BytesPerPixel(c.format)), 2);
    return bytes;
}

// A module that holds one resource, "PICTURE".
class PictureModule : public ResourceModule {
public:
    explicit PictureModule(std::vector<std::uint8_t> bytes) : FBytes(std::move(bytes)) {}
    bool Find(const std::string& name, std::uint16_t type, const std::uint8_t*& data,
              std::size_t& size) const override {
        if (name != "PICTURE" || type != RT_RCDATA_ID) return false;
        data = FBytes.data();
        size = FBytes.size();
        return true;
    }

private:
    std::vector<std::uint8_t> FBytes;
};

// Allocating or resizing to each shape is "Out of system resources" and
// leaves the bitmap as it was. Stops at the first shape that is not refused,
// so that a broken check allocates no more.
inline void ExpectOversizeAllocationsRefused() {
    for (const OversizeCase& c : kOversizeCases) {
        SCOPED_TRACE(c.what);
        TBitmap bitmap;
        bitmap.SetSize(2, 3);
        const std::uint8_t* const before = bitmap.ScanLine(0);
        for (const bool decoding : {true, false}) {
            try {
                if (decoding)
                    bitmap.Allocate(c.width, c.height, c.format);
                else
                    bitmap.SetSize(c.width, c.height);
                ADD_FAILURE() << (decoding ? "allocated" : "resized");
                return;
            } catch (const EOutOfResources& error) {
                EXPECT_STREQ(error.what(), "Out of system resources");
            }
            EXPECT_EQ(bitmap.Width(), 2);
            EXPECT_EQ(bitmap.Height(), 3);
            EXPECT_EQ(bitmap.ScanLine(0), before);
        }
    }
}

// A BMP announcing each shape is "Bitmap image is not valid".
inline void ExpectOversizeBmpsRejected() {
    for (const OversizeCase& c : kOversizeCases) {
        SCOPED_TRACE(c.what);
        const PictureModule module(OversizeBmp(c));
        TResourceStream stream(module, "PICTURE");
        TBitmap bitmap;
        try {
            bitmap.LoadFromStream(stream);
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidGraphic& error) {
            EXPECT_STREQ(error.what(), "Bitmap image is not valid");
        }
    }
}

}  // namespace surface_test
