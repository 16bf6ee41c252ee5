// The monitor list and the pointer position as the system gives them. On any
// desktop the list agrees with the system's own counts; where the desktop was
// laid out by scripts/with-two-monitors.sh (VD_MONITORS names its heads), it
// is exactly that layout, heads at negative coordinates included.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/win32/Win32.h"

namespace {

// "WIDTHxHEIGHT@X,Y ...", the primary first; empty when unset or malformed.
std::vector<TRect> LaidOutHeads() {
    const char* layout = std::getenv("VD_MONITORS");
    std::vector<TRect> heads;
    if (!layout) return heads;
    std::istringstream words(layout);
    std::string word;
    while (words >> word) {
        int w, h, x, y;
        char end;
        if (std::sscanf(word.c_str(), "%dx%d@%d,%d%c", &w, &h, &x, &y, &end) != 4) return {};
        heads.push_back(Rect(x, y, x + w, y + h));
    }
    return heads;
}

TRect SystemVirtualScreen() {
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return Rect(x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

TEST(DisplayMonitors, PrimaryFirstAtTheOriginAndTheSystemsCounts) {
    const std::vector<TRect> monitors = DisplayMonitors();
    ASSERT_FALSE(monitors.empty());
    EXPECT_EQ(monitors.front(), Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_EQ(int(monitors.size()), GetSystemMetrics(SM_CMONITORS));
    EXPECT_EQ(VirtualScreen(monitors), SystemVirtualScreen());
    for (const TRect& m : monitors) {
        const POINT centre{m.Left + m.Width() / 2, m.Top + m.Height() / 2};
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(centre, MONITOR_DEFAULTTONULL), &info));
        EXPECT_EQ(Rect(info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom), m);
    }
}

TEST(DisplayMonitors, AreTheHeadsThatTheDesktopWasLaidOutWith) {
    const std::vector<TRect> heads = LaidOutHeads();
    if (heads.empty()) GTEST_SKIP() << "no VD_MONITORS layout: not run by with-two-monitors.sh";
    std::vector<TRect> monitors = DisplayMonitors();
    ASSERT_EQ(monitors.size(), heads.size());
    EXPECT_EQ(monitors.front(), heads.front());
    // The others in any order.
    for (std::size_t i = 1; i < heads.size(); ++i) {
        bool found = false;
        for (const TRect& m : monitors) found = found || m == heads[i];
        EXPECT_TRUE(found) << "head " << i << " at (" << heads[i].Left << ", " << heads[i].Top << ")-("
                           << heads[i].Right << ", " << heads[i].Bottom << ") is missing";
    }
}

TEST(PointerPosition, IsWhereThePointerWasPutOnEveryMonitor) {
    POINT saved;
    ASSERT_TRUE(GetCursorPos(&saved));
    for (const TRect& m : DisplayMonitors()) {
        const TPoint inside{m.Left + 17, m.Bottom - 23};
        ASSERT_TRUE(SetCursorPos(inside.X, inside.Y));
        const std::optional<TPoint> position = PointerPosition();
        ASSERT_TRUE(position.has_value());
        EXPECT_EQ(position->X, inside.X);
        EXPECT_EQ(position->Y, inside.Y);
    }
    SetCursorPos(saved.x, saved.y);
}

}  // namespace
