#include "forms/controls/Timer.h"

#include "forms/controls/Form.h"
#include "platform/Desktop.h"
#include "platform/Exceptions.h"

namespace {

constexpr const char* kNoTimer = "Not enough timers available";

}  // namespace

// A timer that cannot start is no timer of the form's.
TTimer::TTimer(TForm& form) : FForm(form), FId(form.AddTimer(*this)) {
    try {
        Restart();
    } catch (...) {
        FForm.RemoveTimer(*this);
        throw;
    }
}

TTimer::~TTimer() {
    if (TControlWindow* window = FForm.Window()) window->StopTimer(FId);
    FForm.RemoveTimer(*this);
}

void TTimer::SetInterval(std::uint32_t interval) {
    if (interval == FInterval) return;
    FInterval = interval;
    Restart();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    Restart();
}

void TTimer::Restart() {
    TControlWindow* window = FForm.Window();
    if (!window) return;
    window->StopTimer(FId);
    if (FEnabled && FInterval != 0 && !window->StartTimer(FId, FInterval)) throw Exception(kNoTimer);
}

void TTimer::Tick() {
    if (!OnTimer || (FFailed && ErrorReportShown())) return;
    FFailed = true;
    OnTimer(*this);
    FFailed = false;
}

bool TTimer::SetStoredProperty(const std::string& name, const TFormValue& value) {
    static const TStoredSetters<TTimer> setters{
        {"Enabled", [](TTimer& t, const TFormValue& v) { t.SetEnabled(v.AsBoolean()); }},
        {"Interval", [](TTimer& t, const TFormValue& v) { t.SetInterval(std::uint32_t(v.AsInteger())); }},
    };
    return setters.Apply(*this, name, value) || TComponent::SetStoredProperty(name, value);
}

bool TTimer::SetStoredEvent(const std::string& name, const TEventHandler& handler) {
    if (name != "OnTimer") return TComponent::SetStoredEvent(name, handler);
    OnTimer = std::get<TNotifyEvent>(handler);
    return true;
}
