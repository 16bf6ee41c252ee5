#pragma once
// The spin edit: a number field with up and down buttons, its typing rules,
// its value read from whatever text it holds and its repeat while a button
// is held down.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "forms/controls/Controls.h"

// The field's rules for limits MinValue..MaxValue.
class TSpinEditRules {
public:
    TSpinEditRules(int minValue, int maxValue) : FMinValue(minValue), FMaxValue(maxValue) {}

    int MinValue() const { return FMinValue; }
    int MaxValue() const { return FMaxValue; }
    int Limit(std::int64_t value) const;
    // A whole number (an optional sign, then digits) as it stands, not
    // limited; any other text reads as MinValue.
    int ReadValue(const std::string& text) const;
    // Digits, "+", "-", the decimal separator and the editing keys (control
    // characters other than Enter).
    static bool IsValidChar(char key, char decimalSeparator);
    // The text that the field holds once the focus has left it: a number
    // outside the limits is rewritten limited; anything else stays.
    std::optional<std::string> TextOnExit(const std::string& text) const;
    // The text after one up (+1) or down (-1) step.
    std::string Step(const std::string& text, int delta) const;

private:
    int FMinValue;
    int FMaxValue;
};

// The repeat of a held spin button: the press itself steps once; the first
// repeat follows 400 ms later, then one every 100 ms until release.
class TSpinRepeat {
public:
    static constexpr std::uint32_t kFirstDelay = 400;
    static constexpr std::uint32_t kRepeatDelay = 100;

    void Press(std::uint32_t now);
    void Release() { FActive = false; }
    bool Active() const { return FActive; }
    // The repeat steps that have fallen due by `now`, counted once each.
    int StepsDue(std::uint32_t now);
    // Milliseconds from `now` to the next due step.
    std::uint32_t DelayToNext(std::uint32_t now) const;

private:
    bool FActive = false;
    std::uint32_t FNextDue = 0;
};

// Milliseconds of a steady clock.
using TMillisecondClock = std::function<std::uint32_t()>;
std::uint32_t SteadyMilliseconds();

class TSpinEdit : public TWinControl {
public:
    static constexpr int kButtonWidth = 15;
    static constexpr unsigned kRepeatTimer = 1;

    TSpinEdit();
    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;

    int MinValue() const { return FRules.MinValue(); }
    int MaxValue() const { return FRules.MaxValue(); }
    void SetLimits(int minValue, int maxValue) { FRules = TSpinEditRules(minValue, maxValue); }
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int maxLength) { FMaxLength = maxLength; }

    // The number the text reads as (see TSpinEditRules::ReadValue).
    int Value() const { return FRules.ReadValue(FText); }
    // Stored limited to the limits.
    void SetValue(int value);

    const std::string& Text() const { return FText; }
    // From the window as the user edits, or from code.
    void SetText(const std::string& text);
    // The text changed in the field's own window (no echo back to it).
    void TextEdited(const std::string& text) { FText = text; }

    void UpClick();
    void DownClick();
    // The field where text goes: left of the buttons.
    TRect EditRect() const {
        const int line = Scaled(1);
        return Rect(line, line, Width() - Scaled(kButtonWidth) - line, Height() - line);
    }

    void SetClock(TMillisecondClock clock) { FClock = std::move(clock); }
    void SetDecimalSeparator(char separator) { FDecimalSeparator = separator; }

    void Paint(TBitmap& surface) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(int key, TShiftState shift) override;
    void KeyPress(char& key) override;
    bool WantsCharacters() const override { return true; }
    void DoExit() override;
    void Timer(unsigned id) override;

private:
    void StepBy(int delta);

    TSpinEditRules FRules{0, 0};
    int FMaxLength = 0;
    std::string FText = "0";
    TSpinRepeat FRepeat;
    int FRepeatDelta = 0;
    TMillisecondClock FClock = SteadyMilliseconds;
    char FDecimalSeparator = '.';
};
