// Bitmaps on Windows: the pixel memory is a DIB section's, so GDI and the
// portable loops see the same pixels.
#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/win32/Bitmap.h"
#include "platform/win32/Handles.h"
#include "tests/support/SurfaceFixtures.h"
#include "tests/support/SurfaceMulDivCases.h"
#include "tests/support/SurfaceOversize.h"

using namespace surface_test;

TEST(SurfaceDib, PixelMemoryIsTheDibSectionsBottomUpRows) {
    struct Case {
        int width, height;
        TPixelFormat format;
        WORD bits;
    };
    const Case cases[] = {{5, 3, pf24bit, 24}, {1, 7, pf24bit, 24}, {7, 2, pf32bit, 32}, {1200, 900, pf24bit, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.bits);
        TBitmap bitmap;
        bitmap.SetPixelFormat(c.format);
        bitmap.SetSize(c.width, c.height);
        DIBSECTION section{};
        ASSERT_EQ(GetObjectA(DibHandle(bitmap), sizeof section, &section), int(sizeof section));
        EXPECT_EQ(section.dsBm.bmBits, bitmap.Storage()->Bits());
        EXPECT_EQ(section.dsBm.bmBits, bitmap.ScanLine(c.height - 1));
        EXPECT_EQ(std::size_t(section.dsBm.bmWidthBytes), bitmap.Stride());
        EXPECT_EQ(section.dsBmih.biWidth, c.width);
        EXPECT_EQ(section.dsBmih.biHeight, c.height);  // positive: bottom-up
        EXPECT_EQ(section.dsBmih.biBitCount, c.bits);
        for (int row = 0; row + 1 < c.height; ++row)
            ASSERT_EQ(bitmap.ScanLine(row), bitmap.ScanLine(row + 1) + bitmap.Stride());
    }
}

TEST(SurfaceDib, GdiAndThePixelLoopsSeeTheSamePixels) {
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        TBitmap bitmap;
        MakeCoordinateBitmap(bitmap, 6, 5, format);
        {
            const win32::MemoryDC dc;
            const win32::Selection selected(dc.Handle(), DibHandle(bitmap));
            ASSERT_TRUE(selected.Selected());
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x) EXPECT_EQ(GetPixel(dc.Handle(), x, y), Coordinate(x, y)) << x << "," << y;

            const win32::GdiObject<HBRUSH> brush(CreateSolidBrush(RgbColor(1, 2, 3)));
            const RECT rect{1, 2, 4, 3};
            FillRect(dc.Handle(), &rect, brush.Handle());
            GdiFlush();
        }
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(PixelAt(bitmap, x, y), x >= 1 && x < 4 && y == 2 ? RgbColor(1, 2, 3) : Coordinate(x, y))
                    << x << "," << y;
    }
}

TEST(SurfaceDib, ResizedBitmapGetsANewSectionWithTheKeptPixels) {
    TBitmap bitmap;
    MakeCoordinateBitmap(bitmap, 4, 4, pf24bit);
    bitmap.SetSize(6, 2);
    bitmap.SetPixelFormat(pf32bit);
    DIBSECTION section{};
    ASSERT_EQ(GetObjectA(DibHandle(bitmap), sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBmih.biWidth, 6);
    EXPECT_EQ(section.dsBmih.biBitCount, 32);
    EXPECT_EQ(PixelAt(bitmap, 3, 1), Coordinate(3, 1));
    EXPECT_EQ(PixelAt(bitmap, 5, 1), clWhite);
    EXPECT_EQ(DibHandle(TBitmap()), nullptr);
}

TEST(SurfaceDib, SystemMulDivAnswersAsThePortableOne) {
    for (const auto& c : kMulDivCases) {
        EXPECT_EQ(::MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
        EXPECT_EQ(vd::MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
    }
}

// In 32 bits a stride or a size can wrap; no such bitmap may come to exist.
TEST(SurfaceDib, ShapesBeyondThePixelMemoryLimitAreOutOfResources) { ExpectOversizeAllocationsRefused(); }

TEST(SurfaceDib, BmpHeadersAnnouncingMoreThanTheLimitAreNotValid) { ExpectOversizeBmpsRejected(); }
