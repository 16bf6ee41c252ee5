// Takes the foreground as a program that steals the focus does, for
// end-to-end scripts: shows a topmost window of its own, makes it the
// foreground window, handles its messages for WAIT_MS and then reports, one
// key=value line each, whether it got the foreground at once (taken=1) and
// the titles of the foreground window (foreground=) and of the top-level
// window at the centre of its own (on_top=) at the end.
//
//   TakeForeground [WAIT_MS]
//
// Exit code: 0 when it reported, 1 for a bad call or a window it could not make.
#include "platform/win32/Win32.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../PumpFor.h"

namespace {

constexpr const char* kTitle = "Veridane test: another program";

std::string TitleOf(HWND window) {
    char text[256] = {};
    if (window) GetWindowTextA(window, text, sizeof text);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: TakeForeground [WAIT_MS]\n");
        return 1;
    }
    const DWORD waitMs = argc == 2 ? std::strtoul(argv[1], nullptr, 10) : 1000;
    const HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", kTitle, WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 100,
                                        300, 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) return 1;
    SetForegroundWindow(window);
    const bool taken = GetForegroundWindow() == window;
    PumpFor(waitMs);
    const POINT centre{250, 200};
    std::printf("taken=%d\nforeground=%s\non_top=%s\n", taken ? 1 : 0, TitleOf(GetForegroundWindow()).c_str(),
                TitleOf(GetAncestor(WindowFromPoint(centre), GA_ROOT)).c_str());
    DestroyWindow(window);
    return 0;
}
