#include "forms/controls/Form.h"

#include <algorithm>
#include <cctype>

#include "forms/controls/Timer.h"
#include "platform/Desktop.h"
#include "platform/Exceptions.h"

namespace {

// OnCreate and OnDestroy run outside any window message: what they throw goes
// to the standard error report as every other handler's does. A Halt passes on.
void CallReported(const TNotifyEvent& handler, TComponent& sender) {
    if (!handler) return;
    try {
        handler(sender);
    } catch (const EHalt&) {
        throw;
    } catch (const std::exception& error) {
        ShowErrorReport(error);
    } catch (...) {
        ShowErrorReport(Exception(kUnknownError));
    }
}

// The stored BorderStyle values, in the order of TFormBorderStyle.
constexpr const char* kBorderStyles[] = {"bsNone",   "bsSingle",     "bsSizeable",
                                         "bsDialog", "bsToolWindow", "bsSizeToolWin"};

template <class Visit>
void ForEachControl(const TWinControl& parent, Visit visit) {
    for (const auto& child : parent.Controls()) {
        visit(*child);
        if (const auto* windowed = dynamic_cast<const TWinControl*>(child.get())) ForEachControl(*windowed, visit);
    }
}

}  // namespace

char AcceleratorOf(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return char(std::tolower(static_cast<unsigned char>(caption[i + 1])));
        ++i;
    }
    return 0;
}

TControl* TForm::FindControl(const std::string& name) {
    TControl* found = nullptr;
    ForEachControl(*this, [&](TControl& control) {
        if (!found && control.Name() == name) found = &control;
    });
    return found;
}

TLangComponent* TForm::FindComponent(const std::string& name) { return FindControl(name); }

void TForm::DoCreate() { CallReported(OnCreate, *this); }

void TForm::DoDestroy() {
    if (FDestroyed) return;
    FDestroyed = true;
    CallReported(OnDestroy, *this);
}

void TForm::Activate() {
    if (OnActivate) OnActivate(*this);
}

void TForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(*this);
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(*this, canClose);
    return canClose;
}

void TForm::PaintItself() {
    if (OnPaint) OnPaint(*this);
}

void TForm::CharacterTyped(TWinControl& target, char16_t key) {
    if (std::exchange(FKeyTaken, false)) return;
    if (&target == this && OnKeyPress) OnKeyPress(*this, key);
    if (key != 0 && !target.WantsCharacters()) DialogChar(char(key));
}

void TForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::MouseDown(button, shift, x, y);
    if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
}

void TForm::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(*this, shift, x, y);
}

void TForm::SetFormWindow(TControlWindow* window) {
    if (Window())
        for (const auto& timer : FTimers) Window()->StopTimer(timer.first);
    AttachWindow(window);
    for (const auto& timer : FTimers) timer.second->Restart();
}

unsigned TForm::AddTimer(TTimer& timer) {
    FTimers.emplace_back(++FLastTimerId, &timer);
    return FLastTimerId;
}

void TForm::RemoveTimer(TTimer& timer) {
    FTimers.erase(std::remove_if(FTimers.begin(), FTimers.end(), [&](const auto& t) { return t.second == &timer; }),
                  FTimers.end());
}

void TForm::Timer(unsigned id) {
    for (const auto& timer : FTimers)
        if (timer.first == id) return timer.second->Tick();
}

void TForm::FocusControl(TWinControl* control) {
    if (control == FActiveControl) return;
    TWinControl* previous = FActiveControl;
    FActiveControl = control;
    if (previous) previous->DoExit();
    if (control) control->DoEnter();
}

std::vector<TWinControl*> TForm::TabOrder() {
    std::vector<TWinControl*> order;
    ForEachControl(*this, [&](TControl& control) {
        auto* windowed = dynamic_cast<TWinControl*>(&control);
        if (windowed && windowed->TabStop() && windowed->CanFocus()) order.push_back(windowed);
    });
    return order;
}

void TForm::SelectNext(bool forward) {
    const std::vector<TWinControl*> order = TabOrder();
    if (order.empty()) return;
    const auto current = std::find(order.begin(), order.end(), FActiveControl);
    std::size_t index = 0;
    if (current == order.end())
        index = forward ? 0 : order.size() - 1;
    else if (forward)
        index = (std::size_t(current - order.begin()) + 1) % order.size();
    else
        index = (std::size_t(current - order.begin()) + order.size() - 1) % order.size();
    order[index]->SetFocus();
}

void TForm::SelectFirst() {
    const std::vector<TWinControl*> order = TabOrder();
    if (!order.empty()) order.front()->SetFocus();
}

bool TForm::DialogKey(int key, TShiftState shift) {
    FKeyTaken = TakeDialogKey(key, shift);
    return FKeyTaken;
}

bool TForm::TakeDialogKey(int key, TShiftState shift) {
    if (key == vkTab && !(shift & (ssAlt | ssCtrl))) {
        SelectNext(!(shift & ssShift));
        return true;
    }
    if (key != vkEscape || shift) return false;
    TKeyboardClickable* cancel = nullptr;
    ForEachControl(*this, [&](TControl& control) {
        auto* clickable = dynamic_cast<TKeyboardClickable*>(&control);
        auto* windowed = dynamic_cast<TWinControl*>(&control);
        if (!cancel && clickable && clickable->IsCancel() && windowed->CanFocus()) cancel = clickable;
    });
    if (!cancel) return false;
    cancel->KeyboardClick();
    return true;
}

bool TForm::DialogChar(char key) {
    const char wanted = char(std::tolower(static_cast<unsigned char>(key)));
    if (wanted == 0) return false;
    TKeyboardClickable* target = nullptr;
    ForEachControl(*this, [&](TControl& control) {
        auto* clickable = dynamic_cast<TKeyboardClickable*>(&control);
        auto* windowed = dynamic_cast<TWinControl*>(&control);
        if (!target && clickable && windowed->CanFocus() && AcceleratorOf(control.Caption()) == wanted)
            target = clickable;
    });
    if (!target) return false;
    target->KeyboardClick();
    return true;
}

void TForm::Close() {
    if (Window())
        Window()->Close();
    else
        FCloseRequested = true;
}

bool TForm::SetStoredProperty(const std::string& name, const TFormValue& value) {
    if (name == "ClientWidth")
        SetBounds(Left(), Top(), int(value.AsInteger()), Height());
    else if (name == "ClientHeight")
        SetBounds(Left(), Top(), Width(), int(value.AsInteger()));
    else if (name == "Position")
        FCentred = value.AsIdent() == "poScreenCenter" || value.AsIdent() == "poDesktopCenter";
    else if (name == "PixelsPerInch") {
        if (value.AsInteger() <= 0) return false;
        FDesignPixelsPerInch = FPixelsPerInch = int(value.AsInteger());
    } else if (name == "Icon.Data")
        FIconData = value.Bytes;
    else if (name == "BorderStyle") {
        const auto* found = std::find(std::begin(kBorderStyles), std::end(kBorderStyles), value.AsIdent());
        if (found == std::end(kBorderStyles)) return false;
        FBorderStyle = TFormBorderStyle(found - std::begin(kBorderStyles));
    } else if (name != "OldCreateOrder")  // forms are created whole before OnCreate
        return TWinControl::SetStoredProperty(name, value);
    return true;
}

bool TForm::SetStoredEvent(const std::string& name, const TEventHandler& handler) {
    static const TStoredSetters<TForm, TEventHandler> setters{
        {"OnActivate", [](TForm& f, const TEventHandler& h) { f.OnActivate = std::get<TNotifyEvent>(h); }},
        {"OnDeactivate", [](TForm& f, const TEventHandler& h) { f.OnDeactivate = std::get<TNotifyEvent>(h); }},
        {"OnCreate", [](TForm& f, const TEventHandler& h) { f.OnCreate = std::get<TNotifyEvent>(h); }},
        {"OnDestroy", [](TForm& f, const TEventHandler& h) { f.OnDestroy = std::get<TNotifyEvent>(h); }},
        {"OnPaint", [](TForm& f, const TEventHandler& h) { f.OnPaint = std::get<TNotifyEvent>(h); }},
        {"OnKeyPress", [](TForm& f, const TEventHandler& h) { f.OnKeyPress = std::get<TKeyPressEvent>(h); }},
        {"OnMouseDown", [](TForm& f, const TEventHandler& h) { f.OnMouseDown = std::get<TMouseEvent>(h); }},
        {"OnMouseMove", [](TForm& f, const TEventHandler& h) { f.OnMouseMove = std::get<TMouseMoveEvent>(h); }},
        {"OnCloseQuery", [](TForm& f, const TEventHandler& h) { f.OnCloseQuery = std::get<TCloseQueryEvent>(h); }},
    };
    return setters.Apply(*this, name, handler) || TWinControl::SetStoredEvent(name, handler);
}

void TForm::ScaleTo(int ppi) {
    if (FDesignPixelsPerInch == 0 || ppi <= 0 || ppi == FPixelsPerInch) return;
    const TScaleChange change{FDesignPixelsPerInch, FPixelsPerInch, ppi};
    // The lengths of the design (Scaled) already give the new pixels while
    // the controls rescale.
    FPixelsPerInch = ppi;
    ChangeScale(change);
}

void TForm::Loaded() {
    ForEachControl(*this, [](TControl& control) { control.Loaded(); });
}
