// A soak of the full-screen saver: counts its cross-fades on the screen and
// samples the saver's private bytes, its GDI and USER objects
// (GetGuiResources) and its kernel handles: at its first paint, after the
// first cross-fade, after the first cycle of the eleven photographs, every 50
// cross-fades and at the end. Then a key ends it. Target: flat after the
// first cycle (objects equal, private bytes within 1 MB).
//
//   vd_soak SCR [--fades N]           the real program with "/s", sampled from outside
//   vd_soak --in-process [--fades N]  the full-screen window in this process's
//                                     application loop, as Veridane01.scr runs it
//
// Wine answers 0 for GetGuiResources; in-process the samples also give what
// our handle owners hold (win32::LiveHandles): GDI objects, DCs, icons,
// windows, kernel handles, registry keys and libraries. The soak's own screen
// DC and its end event are among them, the same from start to end.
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
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "forms/uPrin.h"
#include "forms/win32/ControlWindow.h"
#include "platform/win32/Application.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Handles.h"

namespace {

constexpr int kCycle = 11;       // photographs in one cycle
constexpr DWORD kStillMs = 400;  // longer than any pause inside a cross-fade
constexpr DWORD kPollMs = 20;
constexpr DWORD kFadeTimeoutMs = 30000;  // the longest wait for the next cross-fade
constexpr const char* kApplicationTitle = "Veridane 01";

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Sample {
    int fades;
    double seconds;
    SIZE_T privateBytes, workingSet;
    DWORD gdi, user, handles;
    win32::HandleCounts ours;
};

Sample Take(HANDLE process, int fades, double since) {
    Sample s{fades, Seconds() - since, 0, 0, 0, 0, 0, win32::LiveHandles()};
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

void PrintHeader(bool ours) {
    std::printf("%6s %8s %12s %12s %6s %6s %8s", "fades", "s", "private KB", "working KB", "GDI", "USER", "handles");
    if (ours)
        std::printf(" | ours: %5s %5s %5s %5s %6s %5s %5s", "GDI", "DCs", "icons", "wnds", "kernel", "keys", "libs");
    std::printf("\n");
}

void Print(const Sample& s, bool ours) {
    std::printf("%6d %8.1f %12.0f %12.0f %6lu %6lu %8lu", s.fades, s.seconds, s.privateBytes / 1024.0,
                s.workingSet / 1024.0, s.gdi, s.user, s.handles);
    const win32::HandleCounts& o = s.ours;
    if (ours)
        std::printf(" |       %5ld %5ld %5ld %5ld %6ld %5ld %5ld", o.Gdi, o.DCs, o.Icons, o.Windows, o.Kernel,
                    o.RegKeys, o.Libraries);
    std::printf("\n");
}

bool SameCounts(const win32::HandleCounts& a, const win32::HandleCounts& b) {
    return a.Gdi == b.Gdi && a.DCs == b.DCs && a.Icons == b.Icons && a.Windows == b.Windows && a.Kernel == b.Kernel &&
           a.RegKeys == b.RegKeys && a.Libraries == b.Libraries;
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

bool Sampled(int fades, int total) { return fades == 1 || fades == kCycle || fades % 50 == 0 || fades == total; }

// The soak of a saver that runs until `running` is signalled (its process, or
// the end of this process's loop) and shows `window` once it is up: waits for
// its first paint, samples `process` over `total` cross-fades, prints the
// difference from after the first cycle to the end, and then ends the saver
// with a key. `ours`: the saver runs in this process, our owners' counts are
// its own. False when a sample could not be taken.
bool Soak(HANDLE running, HANDLE process, HWND (*findWindow)(), int total, bool ours) {
    const double started = Seconds();
    HWND window = findWindow();
    while (!window && Seconds() - started < 30 && WaitForSingleObject(running, 50) == WAIT_TIMEOUT)
        window = findWindow();
    const win32::WindowDC screen(nullptr);
    Grid shown{};
    if (!window || !screen || !WaitForFirstPaint(screen.Handle(), running, shown)) {
        std::fprintf(stderr, "the saver showed no photograph within 30 s\n");
        return false;
    }

    std::printf("monitors %d, virtual screen %dx%d at (%d, %d)\n", GetSystemMetrics(SM_CMONITORS),
                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN),
                GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN));
    PrintHeader(ours);
    std::vector<Sample> samples{Take(process, 0, started)};
    Print(samples.back(), ours);
    int fades = 0;
    bool ok = true;
    while (fades < total) {
        if (!WaitForCrossFade(screen.Handle(), running, shown)) {
            std::fprintf(stderr, "no cross-fade %d within %lu s\n", fades + 1, kFadeTimeoutMs / 1000);
            ok = false;
            break;
        }
        ++fades;
        if (Sampled(fades, total)) {
            samples.push_back(Take(process, fades, started));
            Print(samples.back(), ours);
        }
    }

    if (ok) {
        // After the first cycle, when the run is that long.
        const Sample* base = &samples.front();
        for (const Sample& s : samples)
            if (s.fades == kCycle && total > kCycle) base = &s;
        const Sample& end = samples.back();
        std::printf(
            "from %d to %d cross-fades: private bytes %+.0f KB, GDI %+ld, USER %+ld, handles %+ld "
            "(target: within 1024 KB, objects equal)\n",
            base->fades, end.fades, (double(end.privateBytes) - double(base->privateBytes)) / 1024.0,
            long(end.gdi) - long(base->gdi), long(end.user) - long(base->user),
            long(end.handles) - long(base->handles));
        if (ours) std::printf("our owners' counts %s\n", SameCounts(base->ours, end.ours) ? "equal" : "differ");
        if (end.gdi == 0 && end.user == 0) std::printf("GetGuiResources answers 0 for GDI and USER objects here\n");
        if (end.handles == 0) std::printf("GetProcessHandleCount answers 0 here\n");
    }

    // A key ends the saver (no password here), as a user's would.
    PostMessageA(window, WM_CHAR, 'x', 0);
    return ok;
}

// The saver's visible top-level window, if it shows one yet.
DWORD gSaverProcess = 0;
HWND FindSaverWindow() {
    WindowSearch search{gSaverProcess, nullptr};
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int SoakProgram(const char* scr, int total) {
    std::string command = std::string("\"") + scr + "\" /s";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(scr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        std::fprintf(stderr, "cannot start %s: error %lu\n", scr, GetLastError());
        return 1;
    }
    const win32::KernelHandle process(info.hProcess), thread(info.hThread);
    gSaverProcess = info.dwProcessId;
    if (!Soak(process.Handle(), process.Handle(), FindSaverWindow, total, false)) {
        TerminateProcess(process.Handle(), 1);
        return 1;
    }
    DWORD code = 1;
    if (WaitForSingleObject(process.Handle(), 10000) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "the saver did not end within 10 s of a key\n");
        TerminateProcess(process.Handle(), 1);
        return 1;
    }
    GetExitCodeProcess(process.Handle(), &code);
    std::printf("the saver ended with exit code %lu\n", code);
    return code == 0 ? 0 : 1;
}

// The full-screen window in this process's application loop; the soak
// watches it from a thread of its own.
int SoakInProcess(int total) {
    MakeProcessDpiAware();
    TApplication application;
    application.Initialize();
    application.SetTitle(kApplicationTitle);
    const HWND window = application.CreateForm<TFormWindow>(std::make_unique<Tfrm_ssView>())->Handle();
    const win32::KernelHandle ended(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!ended) return 1;
    gSaverProcess = GetCurrentProcessId();
    bool ok = false;
    std::thread watcher([&] {
        ok = Soak(ended.Handle(), GetCurrentProcess(), FindSaverWindow, total, true);
        // A soak that failed ends the loop all the same.
        if (!ok) PostMessageA(window, WM_CLOSE, 0, 0);
    });
    application.Run();
    SetEvent(ended.Handle());
    watcher.join();
    std::printf("the saver's loop ended\n");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool inProcess = argc >= 2 && std::string(argv[1]) == "--in-process";
    int total = 200;
    if (argc == 4 && std::string(argv[2]) == "--fades") total = std::atoi(argv[3]);
    if ((argc != 2 && argc != 4) || total < 1) {
        std::fprintf(stderr, "usage: vd_soak SCR|--in-process [--fades N]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    return inProcess ? SoakInProcess(total) : SoakProgram(argv[1], total);
}
