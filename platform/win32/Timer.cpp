#include "platform/win32/Timer.h"

#include "platform/Exceptions.h"

namespace {

constexpr const char* kTimerClass = "TVeridaneTimer";
constexpr UINT_PTR kTimerId = 1;
constexpr const char* kNoTimer = "Not enough timers available";

void RegisterTimerClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kTimerClass;
        return RegisterClassExA(&wc) != 0;
    }();
    (void)registered;
}

}  // namespace

TTimer::TTimer(TFormOwner& owner) : FOwner(owner) {
    RegisterTimerClass(&TTimer::WindowProcedure);
    FWindow = CreateWindowExA(0, kTimerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr),
                              nullptr);
    if (!FWindow) throw Exception(kNoTimer);
    SetWindowLongPtrA(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    UpdateTimer();
}

TTimer::~TTimer() {
    KillTimer(FWindow, kTimerId);
    DestroyWindow(FWindow);
}

void TTimer::SetInterval(std::uint32_t interval) {
    if (interval == FInterval) return;
    FInterval = interval;
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    KillTimer(FWindow, kTimerId);
    if (FEnabled && FInterval != 0 && !SetTimer(FWindow, kTimerId, FInterval, nullptr)) throw Exception(kNoTimer);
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

LRESULT CALLBACK TTimer::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* timer = reinterpret_cast<TTimer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message != WM_TIMER || wParam != kTimerId || !timer || !timer->OnTimer)
        return DefWindowProcA(window, message, wParam, lParam);
    return CallReported(timer->FOwner, [timer] { return timer->OnTimer(*timer), LRESULT(0); });
}
