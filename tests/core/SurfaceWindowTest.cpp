#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Window.h"
#include "platform/memory/Window.h"
#include "tests/support/SurfaceFixtures.h"
#include "tests/support/WindowCopyCases.h"

using namespace surface_test;

TEST(SurfaceWindow, RectangleOfAKnownWindowAndZeroForOthers) {
    MemoryWindow window(Rect(-10, 20, 1014, 788));
    EXPECT_EQ(WindowRect(window.Handle()), Rect(-10, 20, 1014, 788));
    MemoryWindow other(Rect(0, 0, 152, 112));
    EXPECT_NE(other.Handle(), window.Handle());
    EXPECT_EQ(WindowRect(other.Handle()), Rect(0, 0, 152, 112));
    EXPECT_EQ(WindowRect(0), TRect{});
    WindowHandle gone;
    {
        MemoryWindow closed(Rect(1, 1, 2, 2));
        gone = closed.Handle();
    }
    EXPECT_EQ(WindowRect(gone), TRect{});
    EXPECT_FALSE(CopyBitmapToWindow(gone, 0, 0, 1, 1, TBitmap()));
}

// The cases that tests/win runs against real windows: the double records
// what the Win32 binding puts on the screen.
TEST(SurfaceWindow, CopyRecordsWhatTheWin32BindingShows) {
    for (const WindowCopyCase& c : kWindowCopyCases) {
        SCOPED_TRACE(c.what);
        MemoryWindow window(Rect(0, 0, 16, 16));
        TBitmap frame;
        MakeCoordinateBitmap(frame, c.bitmapWidth, c.bitmapHeight, c.format);
        EXPECT_TRUE(CopyBitmapToWindow(window.Handle(), c.x, c.y, c.width, c.height, frame));
        const std::vector<WindowCopy> copies = window.Copies();
        ASSERT_EQ(copies.size(), 1u);
        const WindowCopy& copy = copies[0];
        EXPECT_EQ(copy.X, c.x);
        EXPECT_EQ(copy.Y, c.y);
        ASSERT_EQ(copy.Width, c.copiedWidth);
        ASSERT_EQ(copy.Height, c.copiedHeight);
        for (int y = 0; y < copy.Height; ++y)
            for (int x = 0; x < copy.Width; ++x) {
                const std::uint8_t* p = copy.Pixel(x, y);
                ASSERT_EQ(RgbColor(p[2], p[1], p[0]), Coordinate(x, y)) << x << "," << y;
            }
        EXPECT_EQ(copy.Thread, std::this_thread::get_id());
    }
}

TEST(SurfaceWindow, CopyKeepsTheFourthByteOfA32BitFrame) {
    MemoryWindow window(Rect(0, 0, 8, 8));
    TBitmap frame;
    MakeCoordinateBitmap(frame, 5, 4, pf32bit);
    frame.ScanLine(2)[3 * 4 + 3] = 0x99;
    TBitmap photo;
    MakeCoordinateBitmap(photo, 3, 2, pf24bit);
    EXPECT_TRUE(CopyBitmapToWindow(window.Handle(), 0, 0, 5, 4, frame));
    EXPECT_TRUE(CopyBitmapToWindow(window.Handle(), 2, 1, 8, 8, photo));
    const std::vector<WindowCopy> copies = window.Copies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].Pixel(3, 2)[3], 0x99);
    EXPECT_EQ(copies[1].Pixel(2, 1)[3], 0);
}

TEST(SurfaceWindow, WindowWithoutDrawingContextTakesNothing) {
    MemoryWindow window(Rect(0, 0, 4, 4));
    window.SetDrawable(false);
    TBitmap frame;
    MakeCoordinateBitmap(frame, 4, 4, pf32bit);
    EXPECT_FALSE(CopyBitmapToWindow(window.Handle(), 0, 0, 4, 4, frame));
    EXPECT_TRUE(window.Copies().empty());
    window.SetDrawable(true);
    EXPECT_TRUE(CopyBitmapToWindow(window.Handle(), 0, 0, 4, 4, frame));
    EXPECT_EQ(window.Copies().size(), 1u);
}

TEST(SurfaceWindow, CopiesFromSeveralThreadsAreAllRecorded) {
    MemoryWindow window(Rect(0, 0, 16, 16));
    constexpr int kThreads = 4;
    constexpr int kCopiesEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&window, t] {
            TBitmap frame;  // each thread its own frame, as the worker has
            frame.SetSize(16, 16);
            frame.Canvas().Brush.SetColor(RgbColor(std::uint8_t(t), 0, 0));
            frame.Canvas().FillRect(Rect(0, 0, 16, 16));
            for (int i = 0; i < kCopiesEach; ++i) CopyBitmapToWindow(window.Handle(), 0, 0, 16, 16, frame);
        });
    for (std::thread& thread : threads) thread.join();

    const std::vector<WindowCopy> copies = window.Copies();
    ASSERT_EQ(copies.size(), std::size_t(kThreads * kCopiesEach));
    int perThread[kThreads] = {};
    for (const WindowCopy& copy : copies) {
        const int t = copy.Pixel(15, 15)[2];
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(copy.Pixel(0, 0)[2], t) << "one copy mixes two frames";
        EXPECT_NE(copy.Thread, std::this_thread::get_id());
        ++perThread[t];
    }
    for (int count : perThread) EXPECT_EQ(count, kCopiesEach);
}
