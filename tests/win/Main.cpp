// The Windows test program. Besides running the tests it can act as a probe
// process that other tests start: "--preview-probe /p HWND" stands in for a
// preview: it exits 0 once that window is hidden or gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/win32/Win32.h"

namespace {

int PreviewProbe(const char* handle) {
    HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoll(handle, nullptr, 10)));
    while (IsWindowVisible(window)) Sleep(20);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--preview-probe") == 0) return PreviewProbe(argv[3]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
