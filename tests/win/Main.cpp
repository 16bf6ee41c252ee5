// The Windows test program. Besides running the tests it can act as a probe
// process that other tests start: "--instance-probe MS" passes the saver's
// single-instance check, holds the marker for MS milliseconds and exits 7;
// a refused check exits with the Halt code. "--preview-probe /p HWND" stands
// in for a preview: it exits 0 once that window is hidden or gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/win32/Win32.h"
#include "saver/uSSZovFree.h"

namespace {

int InstanceProbe(int holdMs) {
    try {
        T_BaseScreenSaver saver;
        saver.CheckSingleInstance();
        Sleep(DWORD(holdMs));
        return 7;
    } catch (const EHalt& halt) {
        return halt.exitCode;
    }
}

int PreviewProbe(const char* handle) {
    HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoll(handle, nullptr, 10)));
    while (IsWindowVisible(window)) Sleep(20);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--instance-probe") == 0) return InstanceProbe(std::atoi(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "--preview-probe") == 0) return PreviewProbe(argv[3]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
