#include "platform/win32/StoredForm.h"

#include <algorithm>

#include "platform/ResourceStream.h"
#include "platform/forms/FormSchema.h"
#include "platform/win32/Handles.h"

namespace {

struct FrameStyle {
    const char* BorderStyle;
    DWORD Style;
    DWORD ExStyle;
};

constexpr FrameStyle kFrameStyles[] = {
    {"bsNone", WS_POPUP, 0},
    {"bsSingle", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_BORDER, 0},
    {"bsSizeable", WS_OVERLAPPEDWINDOW, 0},
    {"bsDialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME},
    {"bsToolWindow", WS_CAPTION | WS_SYSMENU | WS_BORDER, WS_EX_TOOLWINDOW},
    {"bsSizeToolWin", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW},
};

const FrameStyle& FrameStyleOf(const std::string& borderStyle) {
    for (const FrameStyle& frame : kFrameStyles)
        if (borderStyle == frame.BorderStyle) return frame;
    return kFrameStyles[2];
}

// A colour number, system colours (high byte set) resolved to their RGB.
COLORREF ToColorRef(std::uint32_t color) {
    return (color & 0xFF000000u) ? GetSysColor(int(color & 0xFF)) : COLORREF(color);
}

TShiftState ShiftOf(WPARAM keys) {
    TShiftState shift = 0;
    if (keys & MK_SHIFT) shift |= ssShift;
    if (keys & MK_CONTROL) shift |= ssCtrl;
    if (keys & MK_LBUTTON) shift |= ssLeft;
    if (keys & MK_RBUTTON) shift |= ssRight;
    if (keys & MK_MBUTTON) shift |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    return shift;
}

// Text of the stream in the system's code page, as the window's caption takes it.
std::string AnsiText(const std::u16string& text) {
    const auto* wide = reinterpret_cast<const wchar_t*>(text.c_str());
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_ACP, 0, wide, int(text.size()), ansi.data(), size, nullptr, nullptr);
    return ansi;
}

// Whether a character message came from the Tab key itself (its scan code,
// or the key held down for a message that carries none).
bool IsTabKey(LPARAM lParam) {
    const UINT scanCode = (UINT(lParam) >> 16) & 0xFF;
    return scanCode == MapVirtualKeyA(VK_TAB, MAPVK_VK_TO_VSC) || GetKeyState(VK_TAB) < 0;
}

int MouseX(LPARAM lParam) { return short(LOWORD(lParam)); }
int MouseY(LPARAM lParam) { return short(HIWORD(lParam)); }

// Errors of OnCreate and OnDestroy go to the standard error report, as the
// handlers of every other event do, and the form goes on.
void FireReported(const TNotifyEvent& handler, TStoredForm& sender) {
    if (handler) CallReported(sender.Owner(), [&] { return handler(sender), LRESULT(0); });
}

}  // namespace

int TStoredForm::Left() const { return FLeft; }
int TStoredForm::Top() const { return FTop; }
int TStoredForm::Width() const { return FWidth; }
int TStoredForm::Height() const { return FHeight; }
void TStoredForm::SetLeft(int left) { SetBounds(left, FTop, FWidth, FHeight); }
void TStoredForm::SetTop(int top) { SetBounds(FLeft, top, FWidth, FHeight); }
void TStoredForm::SetWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }
void TStoredForm::SetHeight(int height) { SetBounds(FLeft, FTop, FWidth, height); }

void TStoredForm::SetBounds(int left, int top, int width, int height) {
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (Handle()) SetWindowPos(Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TStoredForm::SetStoredProperty(const std::string& name, const TFormValue& value) {
    static const TStoredSetters<TStoredForm> setters{
        {"BorderStyle", [](TStoredForm& f, const TFormValue& v) { f.FBorderStyle = v.AsIdent(); }},
        {"Caption", [](TStoredForm& f, const TFormValue& v) { f.FCaption = AnsiText(v.AsText()); }},
        {"Color", [](TStoredForm& f, const TFormValue& v) { f.FColor = ColorValue(ProgramFormSchema(), v); }},
        {"Left", [](TStoredForm& f, const TFormValue& v) { f.FLeft = int(v.AsInteger()); }},
        {"Top", [](TStoredForm& f, const TFormValue& v) { f.FTop = int(v.AsInteger()); }},
        {"Width", [](TStoredForm& f, const TFormValue& v) { 
             f.FWidth = int(v.AsInteger());
             f.FClientWidth = -1;
         }},
        {"Height", [](TStoredForm& f, const TFormValue& v) { 
             f.FHeight = int(v.AsInteger());
             f.FClientHeight = -1;
         }},
        {"ClientWidth", [](TStoredForm& f, const TFormValue& v) { f.FClientWidth = int(v.AsInteger()); }},
        {"ClientHeight", [](TStoredForm& f, const TFormValue& v) { f.FClientHeight = int(v.AsInteger()); }},
        // Forms are created whole before OnCreate, and a pop-up is placed by
        // its creator: neither setting changes what this platform does.
        {"OldCreateOrder", [](TStoredForm&, const TFormValue&) {}},
        {"Position", [](TStoredForm&, const TFormValue&) {}},
    };
    return setters.Apply(*this, name, value) || TComponent::SetStoredProperty(name, value);
}

bool TStoredForm::SetStoredEvent(const std::string& name, const TEventHandler& handler) {
    static const TStoredSetters<TStoredForm, TEventHandler> setters{
        {"OnActivate", [](TStoredForm& f, const TEventHandler& h) { f.OnActivate = std::get<TNotifyEvent>(h); }},
        {"OnCreate", [](TStoredForm& f, const TEventHandler& h) { f.OnCreate = std::get<TNotifyEvent>(h); }},
        {"OnDestroy", [](TStoredForm& f, const TEventHandler& h) { f.OnDestroy = std::get<TNotifyEvent>(h); }},
        {"OnPaint", [](TStoredForm& f, const TEventHandler& h) { f.OnPaint = std::get<TNotifyEvent>(h); }},
        {"OnKeyPress", [](TStoredForm& f, const TEventHandler& h) { f.OnKeyPress = std::get<TKeyPressEvent>(h); }},
        {"OnMouseDown", [](TStoredForm& f, const TEventHandler& h) { f.OnMouseDown = std::get<TMouseEvent>(h); }},
        {"OnMouseMove", [](TStoredForm& f, const TEventHandler& h) { f.OnMouseMove = std::get<TMouseMoveEvent>(h); }},
        {"OnCloseQuery", [](TStoredForm& f, const TEventHandler& h) { f.OnCloseQuery = std::get<TCloseQueryEvent>(h); }},
    };
    return setters.Apply(*this, name, handler) || TComponent::SetStoredEvent(name, handler);
}

void TStoredForm::Load(const std::string& resource, const std::string& formClass, TComponentFactory& factory,
                 const TPublishedMethods& methods) {
    const TResourceStream stream(MainResourceModule(), resource);
    LoadForm(stream.Memory(), stream.Size(), formClass, *this, factory, methods);

    const FrameStyle& frame = FrameStyleOf(FBorderStyle);
    RECT outer{0, 0, std::max(FClientWidth, 0), std::max(FClientHeight, 0)};
    AdjustWindowRectEx(&outer, frame.Style, FALSE, frame.ExStyle);
    if (FClientWidth >= 0) FWidth = outer.right - outer.left;
    if (FClientHeight >= 0) FHeight = outer.bottom - outer.top;
    CreateHandle(FCaption, frame.Style, frame.ExStyle, FLeft, FTop, FWidth, FHeight);
    FireReported(OnCreate, *this);
}

void TStoredForm::Destroying() {
    if (FDestroyed) return;
    FDestroyed = true;
    FireReported(OnDestroy, *this);
}

bool TStoredForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(*this, canClose);
    return canClose;
}

void TStoredForm::Paint() {
    // The update region is validated whether or not the handler fails.
    const win32::PaintDC paint(Handle());
    if (OnPaint) OnPaint(*this);
}

void TStoredForm::MouseDown(TMouseButton button, WPARAM wParam, LPARAM lParam, bool doubleClick) {
    if (!OnMouseDown) return;
    TShiftState shift = ShiftOf(wParam);
    if (doubleClick) shift |= ssDouble;
    OnMouseDown(*this, button, shift, MouseX(lParam), MouseY(lParam));
}

LRESULT TStoredForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && OnActivate) OnActivate(*this);
            break;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(Handle(), &client);
            const win32::GdiObject<HBRUSH> brush(CreateSolidBrush(ToColorRef(FColor)));
            FillRect(HDC(wParam), &client, brush.Handle());
            return 1;
        }
        case WM_PAINT:
            Paint();
            return 0;
        case WM_CHAR: {
            // The Tab key moves the focus between controls and is no character
            // for the form; a Tab that another key combination made still is.
            if (wParam == '\t' && IsTabKey(lParam)) return 0;
            char16_t key = char16_t(static_cast<unsigned char>(wParam));
            if (OnKeyPress) OnKeyPress(*this, key);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            MouseDown(TMouseButton::mbLeft, wParam, lParam, message == WM_LBUTTONDBLCLK);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            MouseDown(TMouseButton::mbRight, wParam, lParam, message == WM_RBUTTONDBLCLK);
            return 0;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            MouseDown(TMouseButton::mbMiddle, wParam, lParam, message == WM_MBUTTONDBLCLK);
            return 0;
        case WM_MOUSEMOVE:
            if (OnMouseMove) OnMouseMove(*this, ShiftOf(wParam), MouseX(lParam), MouseY(lParam));
            return 0;
        case WM_MOVE:
        case WM_SIZE: {
            RECT outer;
            GetWindowRect(Handle(), &outer);
            FLeft = outer.left;
            FTop = outer.top;
            FWidth = outer.right - outer.left;
            FHeight = outer.bottom - outer.top;
            break;
        }
        case WM_CLOSE:
            if (!CloseQuery()) return 0;
            break;
        case WM_QUERYENDSESSION:
            return CloseQuery();
    }
    return TCustomForm::WndProc(message, wParam, lParam);
}
