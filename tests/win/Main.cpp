// The Windows test program. Besides running the tests it serves the
// end-to-end scripts as a helper process:
//   --preview-probe /p HWND  stands in for a preview: it exits 0 once that
//                            window is hidden or gone;
//   --first-frames A B       writes the full-screen saver's first pair of
//                            frames at this screen's size as BMP files;
//   --monitor-frames DIR     writes each monitor's first pair as the saver
//                            composes them over every monitor, as
//                            DIR\first<i>.bmp and DIR\second<i>.bmp, the
//                            primary as 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "FullScreenEngine.h"
#include "platform/BmpFile.h"
#include "platform/Display.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Win32.h"

namespace {

int PreviewProbe(const char* handle) {
    HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoll(handle, nullptr, 10)));
    while (IsWindowVisible(window)) Sleep(20);
    return 0;
}

// Photographs 1 and 2 as the full-screen saver composes them on its first
// activation, in the same DPI awareness, watermark included.
int WriteFirstFrames(const char* first, const char* second) {
    try {
        MakeProcessDpiAware();
        const FullScreenEngine engine;
        SaveBmpFile(engine.saver.CurrentBitmap(), first);
        SaveBmpFile(engine.saver.NextBitmap(), second);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}

int WriteMonitorFrames(const std::string& folder) {
    try {
        MakeProcessDpiAware();
        const FullScreenEngine engine(DisplayMonitors());
        for (std::size_t i = 0; i < engine.saver.MonitorCount(); ++i) {
            SaveBmpFile(engine.saver.Monitor(i).Current, folder + "\\first" + std::to_string(i) + ".bmp");
            SaveBmpFile(engine.saver.Monitor(i).Next, folder + "\\second" + std::to_string(i) + ".bmp");
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--preview-probe") == 0) return PreviewProbe(argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--first-frames") == 0) return WriteFirstFrames(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--monitor-frames") == 0) return WriteMonitorFrames(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
