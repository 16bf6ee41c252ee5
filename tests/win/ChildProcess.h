#pragma once
// Starting programs from the Windows tests and answering their message boxes.
#include <string>

#include "platform/win32/Handles.h"

// Folder of the running test program, ending in a backslash; Veridane01.scr
// is built beside it.
std::string TestBinaryFolder();
std::string ScrPath();

struct MessageBoxSeen {
    std::string caption;
    std::string text;
};

struct ChildResult {
    bool ended = false;  // false: still running at the time-out, then killed
    DWORD exitCode = 0;
    int messageBoxes = 0;
    MessageBoxSeen lastBox;
};

// Starts `commandLine`: the child's process handle, null when it could not start.
win32::KernelHandle StartProcess(const std::string& commandLine);

// A visible message box shown by the given process, or null.
HWND FindMessageBox(DWORD processId);
// How many visible message boxes the process shows.
int CountMessageBoxes(DWORD processId);
// A visible top-level window of the process with that title, or null.
HWND WindowOfProcess(DWORD processId, const std::string& title);
// Reads the box's caption and text, then answers it with OK.
MessageBoxSeen AnswerMessageBox(HWND box);

// Runs `commandLine` and waits up to timeoutMs for it to end. Every message
// box the child shows is read and answered with OK.
ChildResult RunChild(const std::string& commandLine, DWORD timeoutMs);

// A child that keeps running until Stop (or the destructor) ends it.
class RunningChild {
public:
    explicit RunningChild(const std::string& commandLine);
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;
    bool Started() const { return bool(FProcess); }
    DWORD ProcessId() const { return GetProcessId(FProcess.Handle()); }
    // True when the child has ended by itself within timeoutMs.
    bool WaitForEnd(DWORD timeoutMs, DWORD* exitCode = nullptr);
    void Stop();

private:
    win32::KernelHandle FProcess;
};
