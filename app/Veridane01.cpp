// The entry routine: one saver object decides from the command line which of
// the four jobs this process does.
#include <memory>

#include "forms/uConfig.h"
#include "forms/uPrin.h"
#include "forms/win32/ControlWindow.h"
#include "platform/Exceptions.h"
#include "platform/win32/Application.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Window.h"
#include "resources/Version.h"
#include "saver/uSSZovFree.h"

namespace {

constexpr const char* kApplicationTitle = VD_PROGRAM_TITLE;

int Veridane01() {
    TApplication application;
    try {
        auto saver = std::make_unique<T_SSZovFree>();
        application.Initialize();
        switch (saver->FMode) {
            case rmChangePassword: saver->ChangePassword(); break;
            case rmPreview: saver->RunPreview(); break;
            case rmConfigure:
                // Owned by the settings window that started it, when the handle names one.
                application.CreateForm<TFormWindow>(std::make_unique<TfrmConfig>(), ExistingWindow(saver->FWnd));
                break;
            case rmSaver:
                saver->CheckSingleInstance();
                application.SetTitle(kApplicationTitle);
                application.CreateForm<TFormWindow>(std::make_unique<Tfrm_ssView>());
                break;
        }
        application.Run();
        saver.reset();
    } catch (const EHalt& halt) {
        return halt.exitCode;
    } catch (const std::exception& error) {
        application.ShowLastResortError(error);
        return 1;
    }
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return Veridane01(); }
