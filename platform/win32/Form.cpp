#include "platform/win32/Form.h"

#include "platform/win32/Handles.h"
#include "platform/win32/SystemError.h"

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
        // Its last messages no longer reach this object, WM_NCDESTROY among them.
        SetWindowLongPtrA(FHandle, GWLP_USERDATA, 0);
        win32::CountHandle(win32::HandleKind::Window, -1);
        DestroyWindow(FHandle);
    }
}

void TCustomForm::CreateHandle(const std::string& caption, DWORD style, DWORD exStyle, int x, int y, int width,
                               int height, HWND parent) {
    RegisterFormClass(&TCustomForm::WindowProcedure);
    if (!CreateWindowExA(exStyle, kFormClass, caption.c_str(), style, x, y, width, height, parent, nullptr,
                         GetModuleHandleA(nullptr), this))
        throw ECreateWindowError(std::string("Cannot create window of class ") + kFormClass + ". " +
                                 SystemErrorMessage(GetLastError()));
}

void TCustomForm::Show() {
    if (FHandle) ShowWindow(FHandle, SW_SHOW);
}

void TCustomForm::Close() {
    if (FHandle) PostMessageA(FHandle, WM_CLOSE, 0, 0);
}

LRESULT TCustomForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) FOwner.FormDestroyed(*this);
    return DefWindowProcA(FHandle, message, wParam, lParam);
}

LRESULT CallReported(TFormOwner& owner, const std::function<LRESULT()>& handler) {
    try {
        return handler();
    } catch (const EHalt& halt) {
        owner.HaltFromHandler(halt.exitCode);
    } catch (const std::exception& error) {
        owner.HandleException(error);
    } catch (...) {
        owner.HandleException(Exception(kUnknownError));
    }
    return 0;
}

LRESULT CALLBACK TCustomForm::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TCustomForm*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        form->FHandle = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        win32::CountHandle(win32::HandleKind::Window, +1);
    }
    auto* form = reinterpret_cast<TCustomForm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!form) return DefWindowProcA(window, message, wParam, lParam);
    const LRESULT result = CallReported(form->FOwner, [&] { return form->WndProc(message, wParam, lParam); });
    if (message == WM_NCDESTROY) {
        form->FHandle = nullptr;
        win32::CountHandle(win32::HandleKind::Window, -1);
    }
    return result;
}
