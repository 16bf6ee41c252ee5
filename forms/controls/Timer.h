#pragma once
// A periodic timer of a form, over its window's timers: ticks come on the
// window's thread, and those that fall due while the thread is busy merge
// into one. Without a window (natively) it keeps its settings, and a tick is
// the form's Timer call.
#include <cstdint>

#include "platform/forms/Component.h"

class TForm;

class TTimer : public TComponent {
public:
    explicit TTimer(TForm& form);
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
    // The number that the form's window timer carries.
    unsigned Id() const { return FId; }

    // At each tick; an error escaping it goes to the standard error report
    // of the window's message and the timer goes on. While the report of a
    // failed tick is up, the ticks that come are dropped, so that a handler
    // that keeps failing shows one box at a time.
    TNotifyEvent OnTimer;
    void Tick();
    // Starts the window's timer anew as the settings say, or stops it.
    void Restart();

    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;
    bool SetStoredEvent(const std::string& name, const TEventHandler& handler) override;

private:
    TForm& FForm;
    const unsigned FId;
    std::uint32_t FInterval = 1000;
    bool FEnabled = true;
    // The last tick's handler ended in an error.
    bool FFailed = false;
};
