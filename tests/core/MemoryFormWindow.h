#pragma once
// A form's window in the native build: an in-memory window under a handle of
// its own (so the saver object can draw into it), which notes what the form
// asks of it and can refuse timers, as a system out of them does.
#include <map>

#include "forms/controls/Form.h"
#include "platform/memory/Window.h"

class MemoryFormWindow : public TControlWindow {
public:
    // Covers the form's bounds; the form takes it as its window at once.
    explicit MemoryFormWindow(TForm& form) : FForm(form), FWindow(FormRect(form)) { form.SetFormWindow(this); }
    ~MemoryFormWindow() override { FForm.SetFormWindow(nullptr); }
    MemoryFormWindow(const MemoryFormWindow&) = delete;
    MemoryFormWindow& operator=(const MemoryFormWindow&) = delete;

    void Invalidate() override {}
    void Validate() override {}
    void Update() override {}
    void BoundsChanged() override { FWindow.SetOuterRect(FormRect(FForm)); }
    void VisibleChanged() override {}
    void EnabledChanged() override {}
    void TextChanged() override {}
    void SetFocus() override {}
    void CaptureMouse(bool) override {}
    bool StartTimer(unsigned id, unsigned ms) override {
        if (!TimersAvailable) return false;
        Timers[id] = ms;
        return true;
    }
    void StopTimer(unsigned id) override { Timers.erase(id); }
    void Close() override { ++Closes; }
    void StayOnTop() override { ++TopmostRequests; }
    void TakeForeground() override { ++ForegroundRequests; }
    WindowHandle SystemWindow() const override { return FWindow.Handle(); }

    const MemoryWindow& Memory() const { return FWindow; }

    bool TimersAvailable = true;
    std::map<unsigned, unsigned> Timers;  // running: id -> interval
    int Closes = 0;
    int TopmostRequests = 0;
    int ForegroundRequests = 0;

private:
    static TRect FormRect(const TForm& form) {
        return Rect(form.Left(), form.Top(), form.Left() + form.Width(), form.Top() + form.Height());
    }

    TForm& FForm;
    MemoryWindow FWindow;
};
