#include "platform/win32/Form.h"

#include <exception>

#include "platform/win32/Application.h"

namespace {

constexpr const char* kFormClass = "TVeridaneForm";

void RegisterFormClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hIcon = LoadIconA(wc.hInstance, "MAINICON");
        wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
        wc.lpszClassName = kFormClass;
        return RegisterClassExA(&wc) != 0;
    }();
    (void)registered;
}

}  // namespace

TCustomForm::~TCustomForm() {
    if (FHandle) {
        SetWindowLongPtrA(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
}

void TCustomForm::CreateHandle(const std::string& caption, DWORD style, DWORD exStyle, int x, int y,
                               int width, int height, HWND parent) {
    RegisterFormClass(&TCustomForm::WindowProcedure);
    CreateWindowExA(exStyle, kFormClass, caption.c_str(), style, x, y, width, height, parent, nullptr,
                    GetModuleHandleA(nullptr), this);
}

void TCustomForm::Show() {
    if (FHandle) ShowWindow(FHandle, SW_SHOW);
}

void TCustomForm::Close() {
    if (FHandle) PostMessageA(FHandle, WM_CLOSE, 0, 0);
}

LRESULT TCustomForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY && Application && Application->MainForm() == this)
        Application->MainWindowDestroyed();
    return DefWindowProcA(FHandle, message, wParam, lParam);
}

LRESULT CALLBACK TCustomForm::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TCustomForm*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        form->FHandle = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TCustomForm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!form) return DefWindowProcA(window, message, wParam, lParam);
    try {
        const LRESULT result = form->WndProc(message, wParam, lParam);
        if (message == WM_NCDESTROY) form->FHandle = nullptr;
        return result;
    } catch (const std::exception& error) {
        if (Application) Application->HandleException(error);
        return 0;
    }
}
