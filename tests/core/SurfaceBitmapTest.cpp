#include <gtest/gtest.h>

#include <cstring>

#include "platform/Bitmap.h"
#include "tests/support/SurfaceFixtures.h"
#include "tests/support/SurfaceOversize.h"

using namespace surface_test;

namespace {

const TPixelFormat kFormats[] = {pf24bit, pf32bit};

std::uint8_t FourthByte(const TBitmap& bitmap, int x, int y) { return bitmap.ScanLine(y)[x * 4 + 3]; }

}  // namespace

TEST(SurfaceBitmap, NewBitmapIsEmpty) {
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_EQ(bitmap.Storage(), nullptr);
    EXPECT_THROW(bitmap.ScanLine(0), EInvalidGraphic);
}

TEST(SurfaceBitmap, RowsAreBottomUpWithDibStrides) {
    struct Case {
        int width;
        TPixelFormat format;
        std::size_t stride;
    };
    const Case cases[] = {{1, pf24bit, 4}, {3, pf24bit, 12}, {5, pf24bit, 16},     {105, pf24bit, 316},
                          {1, pf32bit, 4}, {5, pf32bit, 20}, {1200, pf24bit, 3600}};
    for (const Case& c : cases) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(c.format);
        bitmap.SetSize(c.width, 3);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(bitmap.Stride(), c.stride);
        EXPECT_EQ(bitmap.ScanLine(2), bitmap.Storage()->Bits());  // last row starts the memory
        EXPECT_EQ(bitmap.ScanLine(1), bitmap.ScanLine(2) + c.stride);
        EXPECT_EQ(bitmap.ScanLine(0), bitmap.ScanLine(2) + 2 * c.stride);
        EXPECT_THROW(bitmap.ScanLine(3), EInvalidGraphic);
        EXPECT_THROW(bitmap.ScanLine(-1), EInvalidGraphic);
    }
}

TEST(SurfaceBitmap, ResizingKeepsFittingPixelsAndWhitensNewOnes) {
    struct Case {
        int fromWidth, fromHeight, toWidth, toHeight;
    };
    const Case cases[] = {{4, 3, 6, 5}, {4, 3, 2, 2}, {4, 3, 7, 1}, {4, 3, 1, 6}, {0, 0, 3, 2}};
    for (TPixelFormat format : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", " << c.fromWidth << "x" << c.fromHeight
                                            << " to " << c.toWidth << "x" << c.toHeight);
            TBitmap bitmap;
            MakeCoordinateBitmap(bitmap, c.fromWidth, c.fromHeight, format);
            bitmap.SetSize(c.toWidth, c.toHeight);
            ASSERT_EQ(bitmap.Width(), c.toWidth);
            ASSERT_EQ(bitmap.Height(), c.toHeight);
            ASSERT_EQ(bitmap.PixelFormat(), format);
            for (int y = 0; y < c.toHeight; ++y)
                for (int x = 0; x < c.toWidth; ++x) {
                    const bool kept = x < c.fromWidth && y < c.fromHeight;
                    ASSERT_EQ(PixelAt(bitmap, x, y), kept ? Coordinate(x, y) : clWhite) << x << "," << y;
                }
        }
    }
}

TEST(SurfaceBitmap, WidthAndHeightChangeOneSideOnly) {
    TBitmap bitmap;
    MakeCoordinateBitmap(bitmap, 3, 3, pf32bit);
    bitmap.SetWidth(5);
    bitmap.SetHeight(2);
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(PixelAt(bitmap, 2, 1), Coordinate(2, 1));
    EXPECT_EQ(PixelAt(bitmap, 3, 1), clWhite);
}

TEST(SurfaceBitmap, SizingToTheSameSizeKeepsThePixelMemory) {
    TBitmap bitmap;
    MakeCoordinateBitmap(bitmap, 6, 4, pf32bit);
    const PixelStorage* storage = bitmap.Storage();
    bitmap.SetSize(6, 4);
    bitmap.SetPixelFormat(pf32bit);
    EXPECT_EQ(bitmap.Storage(), storage);
    EXPECT_EQ(PixelAt(bitmap, 5, 3), Coordinate(5, 3));
}

TEST(SurfaceBitmap, SizingToZeroEmptiesIt) {
    TBitmap bitmap;
    MakeCoordinateBitmap(bitmap, 6, 4, pf24bit);
    bitmap.SetWidth(0);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Height(), 4);
    bitmap.SetWidth(2);
    EXPECT_EQ(PixelAt(bitmap, 1, 3), clWhite);  // nothing survives an empty size
}

TEST(SurfaceBitmap, FormatChangeConvertsPixels) {
    TBitmap bitmap;
    MakeCoordinateBitmap(bitmap, 5, 3, pf24bit);
    bitmap.SetPixelFormat(pf32bit);
    ASSERT_EQ(bitmap.Stride(), 20u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(PixelAt(bitmap, x, y), Coordinate(x, y));
            EXPECT_EQ(FourthByte(bitmap, x, y), 0);
        }
    bitmap.SetPixelFormat(pf24bit);
    ASSERT_EQ(bitmap.Stride(), 16u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(bitmap, x, y), Coordinate(x, y));
}

TEST(SurfaceBitmap, AssignIsADeepCopyOfSizeFormatAndPixels) {
    for (TPixelFormat format : kFormats) {
        TBitmap source;
        MakeCoordinateBitmap(source, 7, 5, format);
        TBitmap copy;
        MakeUntouched(copy, 2, 9, format == pf24bit ? pf32bit : pf24bit);
        copy.Assign(source);
        ASSERT_EQ(copy.Width(), 7);
        ASSERT_EQ(copy.Height(), 5);
        ASSERT_EQ(copy.PixelFormat(), format);
        EXPECT_NE(copy.Storage()->Bits(), source.Storage()->Bits());
        EXPECT_EQ(std::memcmp(copy.Storage()->Bits(), source.Storage()->Bits(), source.Stride() * 5), 0);

        SetPixel(copy, 3, 2, clBlack);
        SetPixel(source, 4, 1, clWhite);
        EXPECT_EQ(PixelAt(source, 3, 2), Coordinate(3, 2));
        EXPECT_EQ(PixelAt(copy, 4, 1), Coordinate(4, 1));
    }
}

TEST(SurfaceBitmap, AssignKeepsTheFourthByteAndCopiesEmptiness) {
    TBitmap source;
    MakeCoordinateBitmap(source, 2, 2, pf32bit);
    source.ScanLine(1)[3] = 0x5A;
    TBitmap copy;
    copy.Assign(source);
    EXPECT_EQ(FourthByte(copy, 0, 1), 0x5A);

    TBitmap empty;
    copy.Assign(empty);
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(copy.Width(), 0);

    source.Assign(source);
    EXPECT_EQ(PixelAt(source, 1, 1), Coordinate(1, 1));
}

TEST(SurfaceBitmap, ShapesBeyondThePixelMemoryLimitAreOutOfResources) { ExpectOversizeAllocationsRefused(); }
