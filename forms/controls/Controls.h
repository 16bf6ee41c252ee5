#pragma once
// The dialog's controls as plain objects: bounds, captions, colours, fonts,
// painting into a bitmap and input as calls. A windowed control may have a
// system window (TControlWindow) that shows it and feeds it input; without
// one (the native tests) the objects work alone and focus is kept by the form.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "platform/Window.h"
#include "platform/forms/Component.h"
#include "platform/forms/Events.h"
#include "platform/lang/LanguageController.h"

class TControl;
class TWinControl;
class TForm;

enum class TCursor { Default, HandPoint };

// Virtual key codes, as the system numbers them.
constexpr int vkBack = 8;
constexpr int vkTab = 9;
constexpr int vkReturn = 13;
constexpr int vkEscape = 27;
constexpr int vkSpace = 32;
constexpr int vkUp = 38;
constexpr int vkDown = 40;

// The pixels per inch of a display at 100 %.
constexpr int kDefaultPixelsPerInch = 96;

// The system window of a windowed control, as the control asks things of it.
class TControlWindow {
public:
    virtual ~TControlWindow() = default;
    // Asks for a repaint of the whole window.
    virtual void Invalidate() = 0;
    // Drops a pending repaint.
    virtual void Validate() = 0;
    // Paints what is invalid now.
    virtual void Update() = 0;
    virtual void BoundsChanged() = 0;
    virtual void VisibleChanged() = 0;
    virtual void EnabledChanged() = 0;
    virtual void TextChanged() = 0;
    virtual void SetFocus() = 0;
    virtual void CaptureMouse(bool capture) = 0;
    // A timer of the window that calls TWinControl::Timer(id) every ms;
    // false when the system has no timer left.
    virtual bool StartTimer(unsigned id, unsigned ms) = 0;
    virtual void StopTimer(unsigned id) = 0;
    // Asks the window to close (forms).
    virtual void Close() = 0;
    // Places the window above every window that is not topmost, without
    // moving or sizing it (forms).
    virtual void StayOnTop() = 0;
    // Makes the window the foreground window again (forms).
    virtual void TakeForeground() = 0;
    // The window as the saver object draws into it.
    virtual WindowHandle SystemWindow() const = 0;
};

// One step of a form's rescaling: lengths of a design laid out at Design
// pixels per inch, shown at From, go to To.
struct TScaleChange {
    int Design;
    int From;
    int To;
};

// A length of the design that follows every rescaling without drift: while
// it holds the value its last rescaling gave, the next one starts again from
// the design value; a length that code changed meanwhile is taken back to
// design units first.
class TDesignLength {
public:
    // The length for change.To, given the one it has now at change.From.
    int Rescale(int current, const TScaleChange& change);

private:
    int FDesign = 0;
    int FScaled = 0;
};

class TControl : public TComponent, public TLangComponent {
public:
    TControl() = default;
    ~TControl() override = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    TWinControl* Parent() const { return FParent; }
    // The form that holds this control (itself for a form), or null.
    TForm* ParentForm();
    const TForm* ParentForm() const;

    int Left() const { return FBounds.Left; }
    int Top() const { return FBounds.Top; }
    int Width() const { return FBounds.Width(); }
    int Height() const { return FBounds.Height(); }
    const TRect& BoundsRect() const { return FBounds; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    // Visible, and so are all its parents.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);

    // Without a colour of its own a control takes its parent's.
    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor() const { return FParentColor; }
    // Without a font of its own a control takes its parent's.
    const TFont& Font() const;
    void SetFont(const TFont& font);
    void SetFontColor(TColor color);

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor) { FCursor = cursor; }

    TNotifyEvent OnClick;

    // The pixels per inch the control is laid out for: its form's.
    int PixelsPerInch() const;
    // A length of the design (a frame, a margin, a mark) in the control's
    // pixels: MulDiv(length, PixelsPerInch, the form's design pixels per inch).
    int Scaled(int designLength) const;
    // Lays the control out again for change.To: its bounds and its own font
    // from their design values, then whatever follows from the font.
    virtual void ChangeScale(const TScaleChange& change);

    // The stored properties every control keeps: bounds, Caption, Color,
    // Font, Enabled, Visible, Cursor, OnClick.
    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;
    bool SetStoredEvent(const std::string& name, const TEventHandler& handler) override;
    // Once the whole form has been read.
    virtual void Loaded() {}

    // "Caption" for the language controller.
    bool ReadText(const std::string& property, std::string& text) const override;
    void WriteText(const std::string& property, const std::string& text) override;

    // Draws the control into a surface of its own size; what lies beneath a
    // graphic control is already there.
    virtual void Paint(TBitmap& surface) = 0;
    virtual void Invalidate() = 0;
    virtual bool IsWindowed() const { return false; }

    // Mouse input in the control's own coordinates.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y) { (void)shift, (void)x, (void)y; }
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // Raises OnClick.
    virtual void Click();

protected:
    virtual void BoundsChanged() {}
    virtual void VisibleChanged() {}
    virtual void EnabledChanged() {}
    virtual void CaptionChanged() { Invalidate(); }
    // A windowed control's window carries the caption as its text.
    virtual void CaptionToWindow() {}
    virtual void FontChanged() { Invalidate(); }
    // The surface's font and brush set from this control's font.
    void UseFont(TBitmap& surface) const;
    bool ContainsPoint(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }

private:
    friend class TWinControl;

    TWinControl* FParent = nullptr;
    TRect FBounds{};
    bool FVisible = true;
    bool FEnabled = true;
    std::string FCaption;
    TColor FColor = clWhite;
    bool FParentColor = true;
    TFont FFont;
    bool FParentFont = true;
    TCursor FCursor = TCursor::Default;
    bool FClicking = false;
    // Left, top, width and height; the own font's height.
    TDesignLength FDesignBounds[4];
    TDesignLength FDesignFontHeight;
};

// A control without a window: its parent paints it and hands it its input.
class TGraphicControl : public TControl {
public:
    void Invalidate() override;
};

class TWinControl : public TControl {
public:
    ~TWinControl() override;

    // Takes the child; it goes above the children inserted before it.
    template <class Control>
    Control* InsertControl(std::unique_ptr<Control> child) {
        Control* raw = child.get();
        Adopt(std::move(child));
        return raw;
    }
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return FControls; }

    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool tabStop) { FTabStop = tabStop; }
    // Showing and enabled, with every parent enabled.
    bool CanFocus() const;
    bool Focused();
    void SetFocus();

    TControlWindow* Window() const { return FWindow; }
    // The control's own window, owned by the control.
    void SetWindow(std::unique_ptr<TControlWindow> window);
    // A window that owns the control instead (a form's).
    void AttachWindow(TControlWindow* window);

    // The area children are placed in, in the control's own coordinates.
    virtual TRect ClientRect() const { return Rect(0, 0, Width(), Height()); }
    // The control, then its children.
    void ChangeScale(const TScaleChange& change) override;

    // Fills the surface with the colour, paints the control, then its
    // graphic children in their order.
    virtual void PaintWindow(TBitmap& surface);
    void Invalidate() override;
    bool IsWindowed() const override { return true; }
    // Paints now what is invalid (with a window), so a change shows at once.
    void Repaint();

    // Input as the window receives it, in client coordinates: handed to the
    // graphic child under the pointer, else to the control itself.
    void WindowMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void WindowMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void WindowMouseMove(TShiftState shift, int x, int y);
    void WindowMouseLeave();
    TCursor CursorAt(int x, int y);
    // The topmost enabled, visible graphic child at the point, or null.
    TControl* ControlAtPos(int x, int y) const;

    // Keys while the control has the focus; KeyPress may clear the
    // character to refuse it.
    virtual void KeyDown(int key, TShiftState shift) { (void)key, (void)shift; }
    virtual void KeyUp(int key, TShiftState shift) { (void)key, (void)shift; }
    virtual void KeyPress(char& key) { (void)key; }
    // Whether typed characters belong to the control (else they go to the
    // form as accelerators).
    virtual bool WantsCharacters() const { return false; }
    // The focus arrives or leaves.
    virtual void DoEnter() {}
    virtual void DoExit() {}
    virtual void Timer(unsigned id) { (void)id; }

protected:
    void BoundsChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void CaptionToWindow() override;

private:
    void Adopt(std::unique_ptr<TControl> child);
    TPoint ToChild(const TControl& child, int x, int y) const;

    std::vector<std::unique_ptr<TControl>> FControls;
    std::unique_ptr<TControlWindow> FOwnWindow;
    TControlWindow* FWindow = nullptr;
    bool FTabStop = false;
    TControl* FMouseTarget = nullptr;
    TControl* FHover = nullptr;
};
