#include "platform/win32/Application.h"

#include "platform/System.h"

TApplication* Application = nullptr;

namespace {

// The module's file name without folder and extension, the default title.
std::string ModuleTitle() {
    std::string name = ApplicationExeName();
    const auto slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

}  // namespace

TApplication::TApplication() : FTitle(ModuleTitle()) { Application = this; }

TApplication::~TApplication() {
    FMainForm = nullptr;
    while (!FForms.empty()) FForms.pop_back();
    Application = nullptr;
}

void TApplication::Initialize() {
    if (!FCom.Entered()) FCom.Enter(COINIT_APARTMENTTHREADED);
}

void TApplication::SetTitle(const std::string& title) {
    FTitle = title;
    if (FMainForm && FMainForm->Handle()) SetWindowTextA(FMainForm->Handle(), title.c_str());
}

void TApplication::AddForm(std::unique_ptr<TCustomForm> form) {
    if (!FMainForm) FMainForm = form.get();
    FForms.push_back(std::move(form));
}

void TApplication::Run() {
    if (!FMainForm) return;
    FMainForm->Show();
    MSG msg;
    while (!FTerminated && !FPendingHalt && GetMessageA(&msg, nullptr, 0, 0) > 0) HandleMessage(msg);
    // GetMessage consumed the WM_QUIT that Terminate posted.
    FTerminated = true;
    RaisePendingHalt();
}

bool TApplication::HandleMessage(MSG& msg) {
    if (msg.message == WM_QUIT) {
        FTerminated = true;
        return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (!FPendingHalt && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!HandleMessage(msg)) break;
    RaisePendingHalt();
}

// Ends the loop once the messages posted before it are handled.
void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::FormDestroyed(const TCustomForm& form) {
    if (&form != FMainForm) return;
    FMainForm = nullptr;
    Terminate();
}

// The loops look at it after every message, so no WM_QUIT is posted that a
// later loop would find; the first Halt wins.
void TApplication::HaltFromHandler(int exitCode) {
    if (!FPendingHalt) FPendingHalt = exitCode;
}

void TApplication::RaisePendingHalt() {
    if (!FPendingHalt) return;
    const int exitCode = *FPendingHalt;
    FPendingHalt.reset();
    Halt(exitCode);
}

void TApplication::HandleException(const std::exception& error) const {
    std::string text = error.what();
    if (!text.empty() && text.back() != '.') text += '.';
    HWND owner = FMainForm ? FMainForm->Handle() : nullptr;
    ++FReportsShown;
    MessageBoxA(owner, text.c_str(), FTitle.c_str(), MB_OK | MB_ICONERROR);
    --FReportsShown;
}

void TApplication::ShowLastResortError(const std::exception& error) const {
    MessageBoxA(nullptr, error.what(), FTitle.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
