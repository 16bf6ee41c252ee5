// What the presentation hosts cost, timed under Wine (or on Windows): the
// processor time (GetProcessTimes) of the preview and of the full-screen
// saver over a still period between two cross-fades (target: under 2% of one
// core each), and the length of a cross-fade (twenty frames 50 ms apart:
// about one second). Each runs in this process exactly as Veridane01.scr
// runs it (RunPreview in a host's child window; the full-screen window in
// the application's message loop), since Wine gives no processor times of
// other processes; this process does nothing else meanwhile.
//
//   vd_host_timing [--settle-ms N] [--still-ms N] [--fades N]
//
// The display time in the settings must outlast the settle and still periods
// (bench/host_timing.sh sets it). --settle-ms (2000) is left to each host's
// start before the still period, --still-ms (10000) is measured, --fades (3)
// cross-fades are timed. Exit code 0 when every measurement was taken.
#include "platform/win32/Win32.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "forms/uPrin.h"
#include "forms/win32/ControlWindow.h"
#include "platform/Display.h"
#include "platform/win32/Application.h"
#include "platform/win32/Dpi.h"
#include "saver/uSSZovFree.h"
#include "tests/win/FullScreenEngine.h"
#include "tests/win/TestWindow.h"
#include "tests/win/tools/HostWindow.h"

namespace {

constexpr const char* kApplicationTitle = "Veridane 01";

struct Options {
    DWORD settleMs = 2000;
    DWORD stillMs = 10000;
    int fades = 3;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return false;
        const unsigned long value = std::strtoul(argv[++i], nullptr, 10);
        if (option == "--settle-ms")
            options.settleMs = value;
        else if (option == "--still-ms")
            options.stillMs = value;
        else if (option == "--fades")
            options.fades = int(value);
        else
            return false;
    }
    return options.stillMs > 0;
}

double Milliseconds(const FILETIME& time) {
    return double((ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000.0;
}

// User and kernel time of this process so far, every thread's, in milliseconds.
double ProcessorMs() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return Milliseconds(kernel) + Milliseconds(user);
}

double Now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The still period of one host: two timers of this thread, which the host's
// own message handling dispatches, take the samples; then `end` ends the host.
struct StillPeriod {
    const char* host;
    DWORD stillMs;
    std::function<void()> end;
    double cpuStart = 0, wallStart = 0;
    bool measured = false;
};
StillPeriod* gPeriod = nullptr;

void CALLBACK EndOfStill(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    const double cpuMs = ProcessorMs() - gPeriod->cpuStart, wallMs = Now() - gPeriod->wallStart;
    std::printf("%-12s %7.1f ms of processor time in %6.0f ms still: %5.2f%% of one core (target < 2%%)\n",
                gPeriod->host, cpuMs, wallMs, 100.0 * cpuMs / wallMs);
    gPeriod->measured = true;
    gPeriod->end();
}

void CALLBACK StartOfStill(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    gPeriod->cpuStart = ProcessorMs();
    gPeriod->wallStart = Now();
    SetTimer(nullptr, 0, gPeriod->stillMs, EndOfStill);
}

// Runs the host until `end`, sampling the still period after the settle time.
bool TimeStill(StillPeriod period, const Options& options, const std::function<void()>& run) {
    gPeriod = &period;
    SetTimer(nullptr, 0, options.settleMs, StartOfStill);
    run();
    gPeriod = nullptr;
    if (!period.measured) std::fprintf(stderr, "%s ended before the still period was over\n", period.host);
    return period.measured;
}

bool TimePreview(const Options& options) {
    TApplication application;  // the preview's waits hand messages on through it
    HWND preview = CreatePreviewWindow();
    if (!preview) return false;
    T_SSZovFree saver;
    saver.FMode = rmPreview;
    saver.FWnd = std::int32_t(reinterpret_cast<INT_PTR>(preview));
    const bool measured = TimeStill({"preview:", options.stillMs, [&] { ShowWindow(preview, SW_HIDE); }}, options,
                                    [&] { saver.RunPreview(); });
    DestroyWindow(GetParent(preview));
    return measured;
}

bool TimeFullScreen(const Options& options) {
    TApplication application;
    application.Initialize();
    application.SetTitle(kApplicationTitle);
    const TFormWindow* window = application.CreateForm<TFormWindow>(std::make_unique<Tfrm_ssView>());
    // A key ends it, as a user's would.
    return TimeStill({"full screen:", options.stillMs, [&] { PostMessageA(window->Handle(), WM_CHAR, 'x', 0); }},
                     options, [&] { application.Run(); });
}

// Cross-fades of the engine as the full-screen window drives it, over every
// monitor, each timed from its start until the pause after its last frame
// is over.
bool TimeCrossFades(const Options& options) {
    FullScreenEngine engine(DisplayMonitors());
    T_SSZovFree& saver = engine.saver;
    saver.ShowCurrentBitmap();
    std::vector<double> lengths;
    for (int i = 0; i < options.fades; ++i) {
        double start = Now();
        saver.AdvanceImage();
        const double composeMs = Now() - start;
        const double cpu = ProcessorMs();
        start = Now();
        saver.StartTransition();
        while (saver.Transitioning() && Now() - start < 10000) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            TestWindow::Pump();
        }
        const double length = Now() - start;
        if (saver.Transitioning()) {
            std::fprintf(stderr, "cross-fade %d did not end within 10 s\n", i + 1);
            return false;
        }
        saver.WaitForTransitionEnd();
        lengths.push_back(length);
        std::printf(
            "cross-fade %d on %u monitor(s), the primary %dx%d: %5.0f ms (processor time %4.0f ms; its pair "
            "composed before in %3.0f ms)\n",
            i + 1, unsigned(saver.MonitorCount()), saver.ScreenRect().Right, saver.ScreenRect().Bottom, length,
            ProcessorMs() - cpu, composeMs);
    }
    std::sort(lengths.begin(), lengths.end());
    if (!lengths.empty())
        std::printf("cross-fade length, median of %zu: %.0f ms (twenty frames 50 ms apart: about 1000 ms)\n",
                    lengths.size(), lengths[lengths.size() / 2]);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: vd_host_timing [--settle-ms N] [--still-ms N] [--fades N]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    MakeProcessDpiAware();
    bool ok = TimePreview(options);
    ok = TimeFullScreen(options) && ok;
    ok = TimeCrossFades(options) && ok;
    return ok ? 0 : 1;
}
