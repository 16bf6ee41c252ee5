#include "forms/controls/SpinEdit.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "forms/controls/Drawing.h"
#include "platform/Desktop.h"

int TSpinEditRules::Limit(std::int64_t value) const {
    return int(std::clamp<std::int64_t>(value, FMinValue, FMaxValue));
}

namespace {

// An optional sign, then digits, within 32 bits; nothing else is a number.
std::optional<int> ParseWholeNumber(const std::string& text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0)) return std::nullopt;
    }
    return int(negative ? -value : value);
}

}  // namespace

int TSpinEditRules::ReadValue(const std::string& text) const { return ParseWholeNumber(text).value_or(FMinValue); }

bool TSpinEditRules::IsValidChar(char key, char decimalSeparator) {
    const auto c = static_cast<unsigned char>(key);
    if (std::isdigit(c) || key == '+' || key == '-' || key == decimalSeparator) return true;
    return c < 32 && key != char(vkReturn);
}

std::optional<std::string> TSpinEditRules::TextOnExit(const std::string& text) const {
    const std::optional<int> value = ParseWholeNumber(text);
    if (!value || (*value >= FMinValue && *value <= FMaxValue)) return std::nullopt;
    return std::to_string(Limit(*value));
}

std::string TSpinEditRules::Step(const std::string& text, int delta) const {
    return std::to_string(Limit(std::int64_t(ReadValue(text)) + delta));
}

void TSpinRepeat::Press(std::uint32_t now) {
    FActive = true;
    FNextDue = now + kFirstDelay;
}

int TSpinRepeat::StepsDue(std::uint32_t now) {
    int steps = 0;
    // Unsigned differences, so the tick count may wrap around.
    while (FActive && std::int32_t(now - FNextDue) >= 0) {
        ++steps;
        FNextDue += kRepeatDelay;
    }
    return steps;
}

std::uint32_t TSpinRepeat::DelayToNext(std::uint32_t now) const {
    const auto remaining = std::int32_t(FNextDue - now);
    return remaining > 0 ? std::uint32_t(remaining) : 0;
}

std::uint32_t SteadyMilliseconds() {
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TSpinEdit::TSpinEdit() { SetTabStop(true); }

void TSpinEdit::SetValue(int value) { SetText(std::to_string(FRules.Limit(value))); }

void TSpinEdit::SetText(const std::string& text) {
    if (text == FText) return;
    FText = text;
    if (Window()) Window()->TextChanged();
}

void TSpinEdit::StepBy(int delta) { SetText(FRules.Step(FText, delta)); }

void TSpinEdit::UpClick() { StepBy(+1); }
void TSpinEdit::DownClick() { StepBy(-1); }

void TSpinEdit::Paint(TBitmap& surface) {
    TCanvas& canvas = surface.Canvas();
    const int line = Scaled(1);
    canvas.Brush.SetColor(clWhite);
    canvas.FillRect(Rect(0, 0, Width(), Height()));
    canvas.Brush.SetColor(SystemColour(kColorBtnShadow));
    FrameRect(canvas, Rect(0, 0, Width(), Height()), line);
    // Two buttons, each with a small triangle pointing its way.
    const int left = Width() - Scaled(kButtonWidth);
    const int middle = Height() / 2;
    const int rows = Scaled(3);
    for (const TRect& button :
         {Rect(left, line, Width() - line, middle), Rect(left, middle, Width() - line, Height() - line)}) {
        canvas.Brush.SetColor(RgbColor(224, 224, 224));
        canvas.FillRect(button);
        canvas.Brush.SetColor(SystemColour(kColorBtnShadow));
        FrameRect(canvas, button, line);
        const bool up = button.Top == line;
        const int centreX = button.Left + button.Width() / 2;
        const int apex =
            up ? button.Top + button.Height() / 2 - Scaled(2) : button.Bottom - button.Height() / 2 + Scaled(1);
        canvas.Brush.SetColor(clBlack);
        for (int row = 0; row < rows; ++row) {
            const int y = up ? apex + row : apex - row;
            canvas.FillRect(Rect(centreX - row, y, centreX + row + 1, y + 1));
        }
    }
    if (Window()) return;  // the window's own edit field shows the text
    UseFont(surface);
    canvas.TextRect(EditRect(), FText, tfVCenter);
}

void TSpinEdit::MouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (!Enabled() || button != TMouseButton::mbLeft) return;
    SetFocus();
    if (x < Width() - Scaled(kButtonWidth)) return;
    FRepeatDelta = y < Height() / 2 ? +1 : -1;
    StepBy(FRepeatDelta);
    const std::uint32_t now = FClock();
    FRepeat.Press(now);
    if (Window()) {
        Window()->CaptureMouse(true);
        Window()->StartTimer(kRepeatTimer, FRepeat.DelayToNext(now));
    }
}

void TSpinEdit::MouseUp(TMouseButton button, TShiftState, int, int) {
    if (button != TMouseButton::mbLeft || !FRepeat.Active()) return;
    FRepeat.Release();
    if (Window()) {
        Window()->StopTimer(kRepeatTimer);
        Window()->CaptureMouse(false);
    }
}

void TSpinEdit::Timer(unsigned id) {
    if (id != kRepeatTimer || !FRepeat.Active()) return;
    const std::uint32_t now = FClock();
    for (int steps = FRepeat.StepsDue(now); steps > 0; --steps) StepBy(FRepeatDelta);
    if (Window()) Window()->StartTimer(kRepeatTimer, std::max<std::uint32_t>(FRepeat.DelayToNext(now), 1));
}

void TSpinEdit::KeyDown(int key, TShiftState) {
    if (key == vkUp) UpClick();
    if (key == vkDown) DownClick();
}

void TSpinEdit::KeyPress(char& key) {
    if (TSpinEditRules::IsValidChar(key, FDecimalSeparator)) return;
    key = 0;
    Beep();
}

void TSpinEdit::DoExit() {
    if (const auto rewritten = FRules.TextOnExit(FText)) SetText(*rewritten);
}

bool TSpinEdit::SetStoredProperty(const std::string& name, const TFormValue& value) {
    const int number = value.IsInteger() ? int(value.AsInteger()) : 0;
    if (name == "MaxLength")
        SetMaxLength(number);
    else if (name == "MinValue")
        SetLimits(number, MaxValue());
    else if (name == "MaxValue")
        SetLimits(MinValue(), number);
    else if (name == "Value")
        SetValue(number);
    else
        return TWinControl::SetStoredProperty(name, value);
    return true;
}
