#pragma once
// The base of our windows: one window procedure for all of them, which hands
// each message to its object and turns an error escaping a handler into the
// application's standard error report.
#include <windows.h>

#include <string>

class TCustomForm {
public:
    TCustomForm() = default;
    virtual ~TCustomForm();
    TCustomForm(const TCustomForm&) = delete;
    TCustomForm& operator=(const TCustomForm&) = delete;

    HWND Handle() const { return FHandle; }
    virtual void Show();
    void Close();

protected:
    // Creates the window; the object receives every message from WM_NCCREATE on.
    void CreateHandle(const std::string& caption, DWORD style, DWORD exStyle, int x, int y, int width,
                      int height, HWND parent = nullptr);
    // Default handling; derived forms call it for what they don't handle.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND FHandle = nullptr;
};
