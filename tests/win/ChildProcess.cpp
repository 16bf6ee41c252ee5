#include "ChildProcess.h"

#include <vector>

std::string TestBinaryFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string ScrPath() { return TestBinaryFolder() + "Veridane01.scr"; }

namespace {

struct BoxSearch {
    DWORD processId;
    HWND box;
};

BOOL CALLBACK FindBoxOfProcess(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<BoxSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (owner == search->processId && std::string(className) == "#32770" && IsWindowVisible(window)) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

std::string WindowText(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

}  // namespace

PROCESS_INFORMATION StartProcess(const std::string& commandLine) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return PROCESS_INFORMATION{};
    return process;
}

HWND FindMessageBox(DWORD processId) {
    BoxSearch search{processId, nullptr};
    EnumWindows(FindBoxOfProcess, reinterpret_cast<LPARAM>(&search));
    return search.box;
}

MessageBoxSeen AnswerMessageBox(HWND box) {
    // A message box's text sits in its static control, id 0xFFFF.
    MessageBoxSeen seen{WindowText(box), WindowText(GetDlgItem(box, 0xFFFF))};
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return seen;
}

ChildResult RunChild(const std::string& commandLine, DWORD timeoutMs) {
    ChildResult result;
    PROCESS_INFORMATION process = StartProcess(commandLine);
    if (!process.hProcess) return result;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) {
            result.ended = true;
            break;
        }
        if (HWND box = FindMessageBox(process.dwProcessId)) {
            result.lastBox = AnswerMessageBox(box);
            ++result.messageBoxes;
            Sleep(200);
        }
    }
    if (!result.ended) {
        TerminateProcess(process.hProcess, 259);
        WaitForSingleObject(process.hProcess, 5000);
    }
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

RunningChild::RunningChild(const std::string& commandLine) : FProcess(StartProcess(commandLine)) {}

RunningChild::~RunningChild() { Stop(); }

bool RunningChild::WaitForEnd(DWORD timeoutMs, DWORD* exitCode) {
    if (!FProcess.hProcess || WaitForSingleObject(FProcess.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
    if (exitCode) GetExitCodeProcess(FProcess.hProcess, exitCode);
    return true;
}

void RunningChild::Stop() {
    if (!FProcess.hProcess) return;
    if (WaitForSingleObject(FProcess.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(FProcess.hProcess, 259);
        WaitForSingleObject(FProcess.hProcess, 5000);
    }
    CloseHandle(FProcess.hThread);
    CloseHandle(FProcess.hProcess);
    FProcess = PROCESS_INFORMATION{};
}
