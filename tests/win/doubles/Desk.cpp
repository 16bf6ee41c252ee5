// Stand-in for the system's desk.cpl, installed by the installer's test: the
// installer's SETASSAVER=1 runs "rundll32.exe desk.cpl,InstallScreenSaver
// <file>", and this records the file it was handed.
#include "platform/win32/Win32.h"

#include <string>

#include "CallRecord.h"

extern "C" __declspec(dllexport) void WINAPI InstallScreenSaver(HWND, HINSTANCE, LPSTR commandLine, int) {
    RecordCall(std::string("InstallScreenSaver ") + (commandLine ? commandLine : "(null)"));
}
