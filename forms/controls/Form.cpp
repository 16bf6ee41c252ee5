#include "forms/controls/Form.h"

#include <algorithm>
#include <cctype>

#include "platform/Desktop.h"

namespace {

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

void TForm::DoCreate() {
    try {
        if (OnCreate) OnCreate(*this);
    } catch (const std::exception& error) {
        ShowErrorReport(error);
    }
}

void TForm::DoDestroy() {
    if (FDestroyed) return;
    FDestroyed = true;
    if (OnDestroy) OnDestroy(*this);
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

// A fixed dialog frame is what the window binding gives every form of ours.
bool TForm::SetStoredProperty(const std::string& name, const TFormValue& value) {
    if (name == "ClientWidth")
        SetBounds(Left(), Top(), int(value.AsInteger()), Height());
    else if (name == "ClientHeight")
        SetBounds(Left(), Top(), Width(), int(value.AsInteger()));
    else if (name == "Position")
        FCentred = value.AsIdent() == "poScreenCenter" || value.AsIdent() == "poDesktopCenter";
    else if (name == "Icon.Data")
        FIconData = value.Bytes;
    else if (name != "BorderStyle")
        return TWinControl::SetStoredProperty(name, value);
    return true;
}

bool TForm::SetStoredEvent(const std::string& name, const TEventHandler& handler) {
    if (name == "OnCreate")
        OnCreate = std::get<TNotifyEvent>(handler);
    else if (name == "OnDestroy")
        OnDestroy = std::get<TNotifyEvent>(handler);
    else
        return TWinControl::SetStoredEvent(name, handler);
    return true;
}

void TForm::Loaded() {
    ForEachControl(*this, [](TControl& control) { control.Loaded(); });
}
