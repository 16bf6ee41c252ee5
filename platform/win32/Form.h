#pragma once
// The base of our windows: one window procedure for all of them, which hands
// each message to its object and lets nothing thrown by a handler unwind
// through the system's message dispatch: the form's owner takes it instead.
#include <exception>
#include <functional>
#include <string>

#include "platform/Exceptions.h"
#include "platform/win32/Win32.h"

class TCustomForm;

// A window that could not be created: "Cannot create window of class <class>. <reason>".
class ECreateWindowError : public Exception {
    using Exception::Exception;
};

// What a form's window procedure hands on (the application, for its forms).
class TFormOwner {
public:
    virtual ~TFormOwner() = default;
    // The standard error report of an error that ended a handler; the loop goes on.
    virtual void HandleException(const std::exception& error) const = 0;
    // A Halt inside a handler: the message loop ends, and its caller halts with the code.
    virtual void HaltFromHandler(int exitCode) = 0;
    // The form's window has been destroyed.
    virtual void FormDestroyed(const TCustomForm& form) = 0;
};

// Runs a handler of a window procedure with everything it throws handed to
// the owner: a Halt to HaltFromHandler, any other error to HandleException
// (giving 0 then).
LRESULT CallReported(TFormOwner& owner, const std::function<LRESULT()>& handler);

class TCustomForm {
public:
    explicit TCustomForm(TFormOwner& owner) : FOwner(owner) {}
    virtual ~TCustomForm();
    TCustomForm(const TCustomForm&) = delete;
    TCustomForm& operator=(const TCustomForm&) = delete;

    HWND Handle() const { return FHandle; }
    // Who takes the errors of this form's handlers.
    TFormOwner& Owner() const { return FOwner; }
    virtual void Show();
    void Close();

protected:
    // Creates the window; the object receives every message from WM_NCCREATE
    // on. A window that the system refuses raises ECreateWindowError.
    void CreateHandle(const std::string& caption, DWORD style, DWORD exStyle, int x, int y, int width, int height,
                      HWND parent = nullptr);
    // Default handling; derived forms call it for what they don't handle.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    TFormOwner& FOwner;
    HWND FHandle = nullptr;
};
