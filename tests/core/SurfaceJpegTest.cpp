#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/Jpeg.h"
#include "platform/ResourceStream.h"
#include "platform/memory/ResourceStream.h"
#include "tests/support/SurfaceFixtures.h"
#include "tests/support/SurfaceJpegEncoder.h"

using namespace surface_test;

namespace {

// Four flat quarters, split at 16 (a block boundary) both ways.
TColor Quarters(int x, int y) {
    if (y < 16) return x < 16 ? RgbColor(220, 30, 40) : RgbColor(30, 200, 60);
    return x < 16 ? RgbColor(20, 40, 210) : RgbColor(240, 230, 20);
}

bool Near(TColor a, TColor b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance) return false;
    return true;
}

std::size_t FindStartOfFrame(const std::vector<std::uint8_t>& jpeg) {
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i;
    return jpeg.size();
}

int ErrorCodeOf(const std::vector<std::uint8_t>& bytes) {
    TBitmap bitmap;
    try {
        DecodeJpeg(bytes.data(), bytes.size(), bitmap);
    } catch (const EJPEG& error) {
        int code = -1;
        EXPECT_EQ(std::sscanf(error.what(), "JPEG error #%d", &code), 1) << error.what();
        return code;
    }
    return 0;
}

}  // namespace

TEST(SurfaceJpeg, DecodesAtFullSizeIntoTwentyFourBitsWithColoursInPlace) {
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(45, 29, Quarters, 100, true);
    TBitmap bitmap;
    bitmap.SetSize(3, 100);  // a previous picture of another size and format
    DecodeJpeg(jpeg.data(), jpeg.size(), bitmap);
    ASSERT_EQ(bitmap.Width(), 45);
    ASSERT_EQ(bitmap.Height(), 29);
    ASSERT_EQ(bitmap.PixelFormat(), pf24bit);
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 45; ++x)
            ASSERT_TRUE(Near(PixelAt(bitmap, x, y), Quarters(x, y), 2))
                << x << "," << y << ": " << std::hex << PixelAt(bitmap, x, y);
}

TEST(SurfaceJpeg, SubsampledPicturesOfOddSizesKeepTheirSize) {
    for (const auto& size : {std::pair<int, int>{1, 1}, {37, 23}, {17, 64}, {1200, 9}}) {
        const std::vector<std::uint8_t> jpeg = EncodeJpeg(
            size.first, size.second, [](int x, int y) { return RgbColor(std::uint8_t(x), 90, std::uint8_t(y)); }, 75,
            false);
        TBitmap bitmap;
        DecodeJpeg(jpeg.data(), jpeg.size(), bitmap);
        EXPECT_EQ(bitmap.Width(), size.first);
        EXPECT_EQ(bitmap.Height(), size.second);
        EXPECT_TRUE(Near(PixelAt(bitmap, 0, 0), RgbColor(0, 90, 0), 6)) << std::hex << PixelAt(bitmap, 0, 0);
    }
}

TEST(SurfaceJpeg, ImageFromAResourceStreamDecodesOnAssign) {
    MemoryResourceModule module;
    module.Add("IMG01", RT_RCDATA_ID, EncodeJpeg(32, 32, Quarters, 100, true));
    TJPEGImage jpeg;
    {
        TResourceStream stream(module, "img01");
        jpeg.LoadFromStream(stream);
        EXPECT_EQ(stream.Position(), stream.Size());
    }
    TBitmap bitmap;
    bitmap.Assign(jpeg);
    ASSERT_EQ(bitmap.Width(), 32);
    EXPECT_TRUE(Near(PixelAt(bitmap, 31, 31), Quarters(31, 31), 2));
    // Each assignment decodes afresh, over whatever the bitmap held.
    SetPixel(bitmap, 31, 31, clBlack);
    bitmap.Assign(jpeg);
    EXPECT_TRUE(Near(PixelAt(bitmap, 31, 31), Quarters(31, 31), 2));
}

TEST(SurfaceJpeg, DataThatLibjpegRejectsRaisesItsMessageCode) {
    const std::vector<std::uint8_t> good = EncodeJpeg(16, 16, Quarters, 75, false);
    const std::size_t frame = FindStartOfFrame(good);
    ASSERT_LT(frame + 9, good.size());
    std::vector<std::uint8_t> twelveBits = good;
    twelveBits[frame + 4] = 12;
    std::vector<std::uint8_t> noWidth = good;
    noWidth[frame + 7] = noWidth[frame + 8] = 0;

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int code;
    };
    const Case cases[] = {
        {"empty", {}, JERR_INPUT_EMPTY},
        {"not a JPEG", {'B', 'M', 0, 0, 0, 0, 0, 0}, JERR_NO_SOI},
        {"no picture before the end", {0xFF, 0xD8, 0xFF, 0xD9}, JERR_NO_IMAGE},
        {"12-bit samples", twelveBits, JERR_BAD_PRECISION},
        {"zero width", noWidth, JERR_EMPTY_IMAGE},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorCodeOf(c.bytes), c.code) << c.what;
    EXPECT_GT(ErrorCodeOf(std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(frame + 6))), 0)
        << "header cut inside the frame";
}

TEST(SurfaceJpeg, TruncatedPictureDataIsAWarningNotAnError) {
    // libjpeg fills what is missing; the picture keeps its size.
    const std::vector<std::uint8_t> good = EncodeJpeg(
        64, 64, [](int x, int y) { return RgbColor(std::uint8_t(x * 4), std::uint8_t(y * 4), 7); }, 75, false);
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(good.size() * 2 / 3));
    TBitmap bitmap;
    DecodeJpeg(cut.data(), cut.size(), bitmap);
    EXPECT_EQ(bitmap.Width(), 64);
    EXPECT_EQ(bitmap.Height(), 64);
}

TEST(SurfaceJpeg, EmptyImageObjectRaisesOnAssign) {
    TJPEGImage jpeg;
    TBitmap bitmap;
    EXPECT_THROW(bitmap.Assign(jpeg), EJPEG);
}

// A JPEG drawn by the canvas is decoded straight into the target or through a
// strip of rows; the pixels are those of the decoded bitmap drawn.
TEST(SurfaceJpeg, DrawnWhileDecodingEqualsTheDecodedBitmapDrawn) {
    MemoryResourceModule module;
    const auto detail = [](int x, int y) {
        return RgbColor(std::uint8_t(x * 9 ^ y * 5), std::uint8_t(x * y), std::uint8_t(y * 11 + x));
    };
    module.Add("IMG01", RT_RCDATA_ID, EncodeJpeg(37, 29, detail, 90, false));
    TJPEGImage jpeg;
    TResourceStream stream(module, "IMG01");
    jpeg.LoadFromStream(stream);
    EXPECT_EQ(jpeg.Width(), 37);
    EXPECT_EQ(jpeg.Height(), 29);
    struct Case {
        bool stretched;
        TRect area;  // for Draw, only Left and Top
    };
    const Case cases[] = {
        {false, Rect(3, 2, 0, 0)},     {false, Rect(0, 0, 0, 0)},     {false, Rect(-5, -4, 0, 0)},
        {false, Rect(30, 25, 0, 0)},   {false, Rect(100, 100, 0, 0)}, {true, Rect(2, 3, 60, 41)},
        {true, Rect(-10, -7, 50, 30)}, {true, Rect(0, 0, 13, 9)},     {true, Rect(1, 1, 38, 30)},
        {true, Rect(5, 5, 5, 9)},      {true, Rect(9, 9, 3, 3)},
    };
    for (const TPixelFormat format : {pf24bit, pf32bit}) {
        TBitmap decoded;
        jpeg.AssignTo(decoded, format);
        for (const Case& c : cases) {
            const TRect& r = c.area;
            SCOPED_TRACE(testing::Message()
                         << (c.stretched ? "stretched into " : "drawn at ") << r.Left << "," << r.Top << "," << r.Right
                         << "," << r.Bottom << ", " << BytesPerPixel(format) * 8 << " bits");
            TBitmap expected, actual;
            MakeUntouched(expected, 45, 33, format);
            MakeUntouched(actual, 45, 33, format);
            if (c.stretched) {
                expected.Canvas().StretchDraw(r, decoded);
                actual.Canvas().StretchDraw(r, jpeg);
            } else {
                expected.Canvas().Draw(r.Left, r.Top, decoded);
                actual.Canvas().Draw(r.Left, r.Top, jpeg);
            }
            for (int y = 0; y < 33; ++y)
                ASSERT_EQ(std::memcmp(actual.ScanLine(y), expected.ScanLine(y), actual.Stride()), 0) << "row " << y;
        }
    }
}

TEST(SurfaceJpeg, SizeOfDataThatLibjpegRejectsRaisesAsTheDecodeDoes) {
    const std::vector<std::uint8_t> good = EncodeJpeg(16, 16, Quarters, 75, false);
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + 40);
    MemoryResourceModule module;
    module.Add("IMG01", RT_RCDATA_ID, cut);
    TJPEGImage jpeg;
    TResourceStream stream(module, "IMG01");
    jpeg.LoadFromStream(stream);
    const auto message = [](const auto& raise) {
        try {
            raise();
        } catch (const EJPEG& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    const std::string decoded = message([&] {
        TBitmap bitmap;
        bitmap.Assign(jpeg);
    });
    EXPECT_NE(decoded, "no error");
    EXPECT_EQ(message([&] { (void)jpeg.Width(); }), decoded);
    EXPECT_EQ(message([&] {
                  TBitmap target;
                  target.SetSize(4, 4);
                  target.Canvas().StretchDraw(Rect(0, 0, 4, 4), jpeg);
              }),
              decoded);
}
