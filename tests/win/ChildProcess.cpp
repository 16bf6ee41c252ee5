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

std::string WindowText(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    return className;
}

struct WindowSearch {
    DWORD processId;
    bool (*matches)(HWND window, const std::string& wanted);
    const std::string& wanted;
    HWND found;
    int count;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window) || !search->matches(window, search->wanted)) return TRUE;
    if (!search->found) search->found = window;
    ++search->count;
    return TRUE;
}

// The visible top-level windows of the process that match(window, wanted):
// the first of them and how many.
WindowSearch SearchWindowsOfProcess(DWORD processId, bool (*matches)(HWND, const std::string&),
                                    const std::string& wanted) {
    WindowSearch search{processId, matches, wanted, nullptr, 0};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search;
}

bool IsMessageBox(HWND window, const std::string&) { return ClassOf(window) == "#32770"; }

// Ends the child unless it has ended already, and waits for it.
void EndChild(const win32::KernelHandle& process) {
    if (process.Wait(0) == WAIT_OBJECT_0) return;
    TerminateProcess(process.Handle(), 259);
    process.Wait(5000);
}

}  // namespace

win32::KernelHandle StartProcess(const std::string& commandLine) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return {};
    const win32::KernelHandle thread(process.hThread);
    return win32::KernelHandle(process.hProcess);
}

HWND FindMessageBox(DWORD processId) { return SearchWindowsOfProcess(processId, IsMessageBox, "").found; }

int CountMessageBoxes(DWORD processId) { return SearchWindowsOfProcess(processId, IsMessageBox, "").count; }

HWND WindowOfProcess(DWORD processId, const std::string& title) {
    return SearchWindowsOfProcess(
               processId, [](HWND window, const std::string& wanted) { return WindowText(window) == wanted; }, title)
        .found;
}

MessageBoxSeen AnswerMessageBox(HWND box) {
    // A message box's text sits in its static control, id 0xFFFF.
    MessageBoxSeen seen{WindowText(box), WindowText(GetDlgItem(box, 0xFFFF))};
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return seen;
}

ChildResult RunChild(const std::string& commandLine, DWORD timeoutMs) {
    ChildResult result;
    const win32::KernelHandle process = StartProcess(commandLine);
    if (!process) return result;
    const DWORD processId = GetProcessId(process.Handle());
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        if (process.Wait(50) == WAIT_OBJECT_0) {
            result.ended = true;
            break;
        }
        if (HWND box = FindMessageBox(processId)) {
            result.lastBox = AnswerMessageBox(box);
            ++result.messageBoxes;
            Sleep(200);
        }
    }
    EndChild(process);
    GetExitCodeProcess(process.Handle(), &result.exitCode);
    return result;
}

RunningChild::RunningChild(const std::string& commandLine) : FProcess(StartProcess(commandLine)) {}

RunningChild::~RunningChild() { Stop(); }

bool RunningChild::WaitForEnd(DWORD timeoutMs, DWORD* exitCode) {
    if (!FProcess || FProcess.Wait(timeoutMs) != WAIT_OBJECT_0) return false;
    if (exitCode) GetExitCodeProcess(FProcess.Handle(), exitCode);
    return true;
}

void RunningChild::Stop() {
    if (!FProcess) return;
    EndChild(FProcess);
    FProcess.Close();
}
