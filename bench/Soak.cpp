// A soak of the full-screen saver: starts the real program with "/s", counts
// its cross-fades on the screen and samples, from this process, the saver's
// private bytes, its GDI and USER objects (GetGuiResources) and its kernel
// handles: at its first paint, after the first cross-fade, after the first
// cycle of the eleven photographs, every 50 cross-fades and at the end. Then
// a key ends it. Target: flat after the first cycle (objects equal, private
// bytes within 1 MB).
//
//   vd_soak SCR [--fades N]
//
// The display time in the settings should be short (bench/soak.sh sets 1 s).
// A cross-fade is seen on the screen: a grid of pixels over the primary
// display that changes and then stands still again, different from before.
// Exit code 0 when every sample was taken and the saver ended with 0.
#include "platform/win32/Win32.h"

#include <psapi.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/Handles.h"

namespace {

constexpr int kCycle = 11;                // photographs in one cycle
constexpr DWORD kStillMs = 400;           // longer than any pause inside a cross-fade
constexpr DWORD kPollMs = 20;
constexpr DWORD kFadeTimeoutMs = 30000;   // the longest wait for the next cross-fade

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Sample {
    int fades;
    double seconds;
    SIZE_T privateBytes, workingSet;
    DWORD gdi, user, handles;
};

Sample Take(HANDLE process, int fades, double since) {
    Sample s{fades, Seconds() - since, 0, 0, 0, 0, 0};
    // The commit charge: the private bytes (PagefileUsage, which Windows
    // also gives as PrivateUsage; Wine fills only the former).
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process, &memory, sizeof memory)) {
        s.privateBytes = memory.PagefileUsage;
        s.workingSet = memory.WorkingSetSize;
    }
    s.gdi = GetGuiResources(process, GR_GDIOBJECTS);
    s.user = GetGuiResources(process, GR_USEROBJECTS);
    GetProcessHandleCount(process, &s.handles);
    return s;
}

void Print(const Sample& s) {
    std::printf("%6d %8.1f %12.0f %12.0f %6lu %6lu %8lu\n", s.fades, s.seconds, s.privateBytes / 1024.0,
                s.workingSet / 1024.0, s.gdi, s.user, s.handles);
}

// The saver's visible top-level window, if it shows one yet.
struct WindowSearch {
    DWORD process;
    HWND found;
};
BOOL CALLBACK FindShownWindow(HWND window, LPARAM search) {
    auto& s = *reinterpret_cast<WindowSearch*>(search);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != s.process || !IsWindowVisible(window)) return TRUE;
    s.found = window;
    return FALSE;
}

// A 5 x 5 grid of screen pixels over the primary display.
using Grid = std::array<COLORREF, 25>;
Grid ReadGrid(HDC screen) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    Grid grid{};
    for (int i = 0; i < 25; ++i) grid[i] = GetPixel(screen, w * (1 + 2 * (i % 5)) / 10, h * (1 + 2 * (i / 5)) / 10);
    return grid;
}

// Waits until the screen has stood still for kStillMs and gives what it shows.
bool WaitForStill(HDC screen, HANDLE process, Grid& shown) {
    Grid last = ReadGrid(screen);
    DWORD stillSince = GetTickCount();
    const DWORD start = stillSince;
    while (GetTickCount() - stillSince < kStillMs) {
        if (WaitForSingleObject(process, kPollMs) == WAIT_OBJECT_0) return false;
        if (GetTickCount() - start > kFadeTimeoutMs) return false;
        const Grid now = ReadGrid(screen);
        if (now != last) {
            last = now;
            stillSince = GetTickCount();
        }
    }
    shown = last;
    return true;
}

// One cross-fade: the screen leaves what it showed and stands still on
// something else.
bool WaitForCrossFade(HDC screen, HANDLE process, Grid& shown) {
    const DWORD start = GetTickCount();
    Grid now;
    do {
        if (!WaitForStill(screen, process, now)) return false;
        if (GetTickCount() - start > kFadeTimeoutMs) return false;
    } while (now == shown);
    shown = now;
    return true;
}

bool Dark(const Grid& grid) {
    for (COLORREF c : grid)
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) > 60) return false;
    return true;
}

// The first paint: the screen stands still on something that is not black.
bool WaitForFirstPaint(HDC screen, HANDLE process, Grid& shown) {
    const DWORD start = GetTickCount();
    do {
        if (!WaitForStill(screen, process, shown) || GetTickCount() - start > kFadeTimeoutMs) return false;
    } while (Dark(shown));
    return true;
}

bool Sampled(int fades, int total) {
    return fades == 1 || fades == kCycle || fades % 50 == 0 || fades == total;
}

}  // namespace

int main(int argc, char** argv) {
    int total = 200;
    if (argc == 4 && std::string(argv[2]) == "--fades") total = std::atoi(argv[3]);
    if ((argc != 2 && argc != 4) || total < 1) {
        std::fprintf(stderr, "usage: vd_soak SCR [--fades N]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::string command = std::string("\"") + argv[1] + "\" /s";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(argv[1], &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        std::fprintf(stderr, "cannot start %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    const win32::KernelHandle process(info.hProcess), thread(info.hThread);
    const double started = Seconds();

    WindowSearch search{info.dwProcessId, nullptr};
    while (!search.found && Seconds() - started < 30 &&
           WaitForSingleObject(process.Handle(), 50) == WAIT_TIMEOUT)
        EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
    const win32::WindowDC screen(nullptr);
    Grid shown{};
    if (!search.found || !screen || !WaitForFirstPaint(screen.Handle(), process.Handle(), shown)) {
        std::fprintf(stderr, "the saver showed no photograph within 30 s\n");
        TerminateProcess(process.Handle(), 1);
        return 1;
    }

    std::printf("monitors %d, virtual screen %dx%d at (%d, %d)\n", GetSystemMetrics(SM_CMONITORS),
                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN),
                GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN));
    std::printf("%6s %8s %12s %12s %6s %6s %8s\n", "fades", "s", "private KB", "working KB", "GDI", "USER",
                "handles");
    std::vector<Sample> samples{Take(process.Handle(), 0, started)};
    Print(samples.back());
    int fades = 0;
    bool ok = true;
    while (fades < total) {
        if (!WaitForCrossFade(screen.Handle(), process.Handle(), shown)) {
            std::fprintf(stderr, "no cross-fade %d within %lu s\n", fades + 1, kFadeTimeoutMs / 1000);
            ok = false;
            break;
        }
        ++fades;
        if (Sampled(fades, total)) {
            samples.push_back(Take(process.Handle(), fades, started));
            Print(samples.back());
        }
    }

    if (ok) {
        // After the first cycle, when the run is that long.
        const Sample* base = &samples.front();
        for (const Sample& s : samples)
            if (s.fades == kCycle && total > kCycle) base = &s;
        const Sample& end = samples.back();
        std::printf("from %d to %d cross-fades: private bytes %+.0f KB, GDI %+ld, USER %+ld, handles %+ld "
                    "(target: within 1024 KB, objects equal)\n",
                    base->fades, end.fades, (double(end.privateBytes) - double(base->privateBytes)) / 1024.0,
                    long(end.gdi) - long(base->gdi), long(end.user) - long(base->user),
                    long(end.handles) - long(base->handles));
        if (end.gdi == 0 && end.user == 0)
            std::printf("GetGuiResources answers 0 for GDI and USER objects here\n");
        if (end.handles == 0) std::printf("GetProcessHandleCount answers 0 here\n");
    }

    // A key ends the saver (no password here), as a user's would.
    PostMessageA(search.found, WM_CHAR, 'x', 0);
    DWORD code = 1;
    if (WaitForSingleObject(process.Handle(), 10000) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "the saver did not end within 10 s of a key\n");
        TerminateProcess(process.Handle(), 1);
        return 1;
    }
    GetExitCodeProcess(process.Handle(), &code);
    std::printf("the saver ended with exit code %lu\n", code);
    return ok && code == 0 ? 0 : 1;
}
