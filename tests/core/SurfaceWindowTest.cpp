#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Window.h"
#include "platform/memory/Window.h"
#include "tests/support/SurfaceFixtures.h"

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

TEST(SurfaceWindow, CopyRecordsThePixelsThatTheBitmapHolds) {
    MemoryWindow window(Rect(0, 0, 8, 8));
    TBitmap frame;
    MakeCoordinateBitmap(frame, 5, 4, pf32bit);
    frame.ScanLine(2)[3 * 4 + 3] = 0x99;  // the fourth byte travels with the pixel
    TBitmap photo;
    MakeCoordinateBitmap(photo, 3, 2, pf24bit);

    EXPECT_TRUE(CopyBitmapToWindow(window.Handle(), 0, 0, 5, 4, frame));
    EXPECT_TRUE(CopyBitmapToWindow(window.Handle(), 2, 1, 8, 8, photo));  // more than it holds
    EXPECT_TRUE(CopyBitmapToWindow(window.Handle(), 0, 0, 2, 3, frame));  // a part

    const std::vector<WindowCopy> copies = window.Copies();
    ASSERT_EQ(copies.size(), 3u);
    struct Expected {
        int x, y, width, height;
    };
    const Expected expected[] = {{0, 0, 5, 4}, {2, 1, 3, 2}, {0, 0, 2, 3}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const WindowCopy& copy = copies[i];
        EXPECT_EQ(copy.X, expected[i].x);
        EXPECT_EQ(copy.Y, expected[i].y);
        ASSERT_EQ(copy.Width, expected[i].width);
        ASSERT_EQ(copy.Height, expected[i].height);
        for (int y = 0; y < copy.Height; ++y)
            for (int x = 0; x < copy.Width; ++x) {
                const std::uint8_t* p = copy.Pixel(x, y);
                ASSERT_EQ(RgbColor(p[2], p[1], p[0]), Coordinate(x, y)) << x << "," << y;
            }
        EXPECT_EQ(copy.Thread, std::this_thread::get_id());
    }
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
