#include "CallRecord.h"

#include "platform/win32/Win32.h"

namespace {

HMODULE gModule = nullptr;

std::string ModulePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(gModule, path, MAX_PATH);
    return path;
}

}  // namespace

void RecordCall(const std::string& event) {
    char file[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("VD_FAKE_RECORD", file, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    HANDLE record = CreateFileA(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (record == INVALID_HANDLE_VALUE) return;
    const std::string line = ModulePath() + " " + event + "\r\n";
    DWORD written = 0;
    WriteFile(record, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(record);
}

// Loading and releasing are recorded too: they show that a caller loads the
// library per call and releases it on every path.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        gModule = instance;
        RecordCall("attach");
    } else if (reason == DLL_PROCESS_DETACH) {
        RecordCall("detach");
    }
    return TRUE;
}
