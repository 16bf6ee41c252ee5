#include "platform/Desktop.h"

#include "platform/win32/Win32.h"
// After Win32.h: the lean Windows headers leave the shell's out.
#include <shellapi.h>

#include "platform/win32/Application.h"
#include "platform/win32/Form.h"

TColor SystemColour(int element) { return TColor(GetSysColor(element)); }

void Beep() { MessageBeep(MB_OK); }

void ShellOpen(const std::string& target) {
    HWND owner = Application && Application->MainForm() ? Application->MainForm()->Handle() : nullptr;
    ShellExecuteA(owner, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void ShowErrorReport(const std::exception& error) {
    if (Application) Application->HandleException(error);
}

bool ErrorReportShown() { return Application && Application->ErrorReportShown(); }

void TerminateApplication() {
    if (Application) Application->Terminate();
}

void ProcessMessages() {
    if (Application) Application->ProcessMessages();
}
