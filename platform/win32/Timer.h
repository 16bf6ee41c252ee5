#pragma once
// A periodic timer on the creating thread: a message-only window of its own
// receives WM_TIMER, so ticks that fall due while the thread is busy merge
// into one instead of piling up.
#include "platform/win32/Win32.h"

#include <cstdint>

#include "platform/forms/Component.h"
#include "platform/win32/Form.h"

class TTimer : public TComponent {
public:
    // Errors of OnTimer go to the owner.
    explicit TTimer(TFormOwner& owner);
    ~TTimer() override;
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    // Milliseconds between ticks; 0 means the timer never fires. The system
    // shortens an interval beyond its maximum (about 24.8 days).
    std::uint32_t Interval() const { return FInterval; }
    void SetInterval(std::uint32_t interval);
    bool Enabled() const { return FEnabled; }
    // Enabling starts a whole period.
    void SetEnabled(bool enabled);

    // Runs on the timer's thread at each tick; an error escaping it goes to
    // the owner's standard error report and the timer goes on.
    TNotifyEvent OnTimer;

    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;
    bool SetStoredEvent(const std::string& name, const TEventHandler& handler) override;

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void UpdateTimer();

    TFormOwner& FOwner;
    HWND FWindow = nullptr;
    std::uint32_t FInterval = 1000;
    bool FEnabled = true;
};
