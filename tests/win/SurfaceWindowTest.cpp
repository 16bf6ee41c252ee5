// The window binding against real windows: the outer rectangle, and bitmap
// copies into the client area from the window's thread and from a worker,
// read back in-process.
#include <gtest/gtest.h>

#include <thread>

#include "TestWindow.h"
#include "platform/Bitmap.h"
#include "platform/Window.h"
#include "platform/win32/Bitmap.h"
#include "platform/win32/Handles.h"
#include "tests/support/SurfaceFixtures.h"
#include "tests/support/WindowCopyCases.h"

using namespace surface_test;

namespace {

bool WakeUpQueued(HWND window) {
    MSG message;
    return PeekMessageA(&message, window, WM_NULL, WM_NULL, PM_REMOVE) != 0;
}

}  // namespace

TEST(SurfaceWindow, RectangleIsTheOuterRectangleOnTheScreen) {
    TestWindow window(50, 60, 120, 90);
    ASSERT_NE(window.Hwnd(), nullptr);
    EXPECT_EQ(WindowRect(window.Handle()), Rect(50, 60, 170, 150));
    EXPECT_EQ(WindowRect(WindowHandle(0x7FFF0000)), TRect{});
}

TEST(SurfaceWindow, CopyPutsTheBitmapOneToOneIntoTheClientArea) {
    for (TPixelFormat format : {pf32bit, pf24bit}) {
        SCOPED_TRACE(format == pf24bit ? "24 bits" : "32 bits");
        TestWindow window(0, 0, 96, 64);
        TBitmap frame;
        MakeCoordinateBitmap(frame, 70, 50, format);
        EXPECT_TRUE(CopyBitmapToWindow(window.Handle(), 10, 5, 96, 64, frame));  // more than the frame holds
        EXPECT_FALSE(WakeUpQueued(window.Hwnd())) << "the window's own thread needs no wake-up";

        TBitmap shown;
        window.ReadBack(shown, 96, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x) {
                const bool copied = x >= 10 && x < 80 && y >= 5 && y < 55;
                ASSERT_EQ(PixelAt(shown, x, y), copied ? Coordinate(x - 10, y - 5) : kClassBackground) << x << "," << y;
            }
    }
}

// The table that the native tests hold the in-memory windows to.
TEST(SurfaceWindow, CopyShowsThePartOfTheBitmapThatTheTableGives) {
    TestWindow window(0, 0, 16, 16);
    for (const WindowCopyCase& c : kWindowCopyCases) {
        SCOPED_TRACE(c.what);
        TBitmap blank;
        blank.SetSize(16, 16);
        blank.Canvas().Brush.SetColor(kClassBackground);
        blank.Canvas().FillRect(Rect(0, 0, 16, 16));
        ASSERT_TRUE(CopyBitmapToWindow(window.Handle(), 0, 0, 16, 16, blank));
        TBitmap frame;
        MakeCoordinateBitmap(frame, c.bitmapWidth, c.bitmapHeight, c.format);
        EXPECT_TRUE(CopyBitmapToWindow(window.Handle(), c.x, c.y, c.width, c.height, frame));

        TBitmap shown;
        window.ReadBack(shown, 16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool copied = x >= c.x && x < c.x + c.copiedWidth && y >= c.y && y < c.y + c.copiedHeight;
                ASSERT_EQ(PixelAt(shown, x, y), copied ? Coordinate(x - c.x, y - c.y) : kClassBackground)
                    << x << "," << y;
            }
    }
}

TEST(SurfaceWindow, CopyFromAWorkerShowsAndWakesTheWindowsThread) {
    TestWindow window(0, 0, 64, 48);
    TBitmap frame;
    MakeCoordinateBitmap(frame, 64, 48, pf32bit);
    bool copied = false;
    std::thread worker([&] { copied = CopyBitmapToWindow(window.Handle(), 0, 0, 64, 48, frame); });
    worker.join();
    EXPECT_TRUE(copied);
    EXPECT_TRUE(WakeUpQueued(window.Hwnd()));
    TestWindow::Pump();

    TBitmap shown;
    window.ReadBack(shown, 64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(PixelAt(shown, x, y), Coordinate(x, y)) << x << "," << y;
}

TEST(SurfaceWindow, NoDrawingContextMeansNothingDrawn) {
    HWND gone;
    {
        TestWindow window(0, 0, 10, 10);
        gone = window.Hwnd();
    }
    TBitmap frame;
    MakeCoordinateBitmap(frame, 10, 10, pf32bit);
    EXPECT_FALSE(CopyBitmapToWindow(WindowHandle(reinterpret_cast<INT_PTR>(gone)), 0, 0, 10, 10, frame));
}
