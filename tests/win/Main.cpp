// The Windows test program. Besides running the tests it can act as a probe
// process that other tests start: "--instance-probe MS" passes the saver's
// single-instance check, holds the marker for MS milliseconds and exits 7;
// a refused check exits with the Halt code.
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

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--instance-probe") == 0) return InstanceProbe(std::atoi(argv[2]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
