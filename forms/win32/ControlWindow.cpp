#include "forms/win32/ControlWindow.h"

#include <string>

#include "platform/win32/Win32.h"
// After Win32.h: the message crackers for the mouse's coordinates.
#include <windowsx.h>

#include "forms/controls/Containers.h"
#include "forms/controls/SpinEdit.h"
#include "platform/Bitmap.h"
#include "platform/win32/Bitmap.h"
#include "platform/win32/Canvas.h"
#include "platform/win32/Dpi.h"

namespace {

TShiftState KeyShift() {
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    return shift;
}

// The keys and buttons that a mouse message says were down.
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

struct MouseButtonMessage {
    UINT Message;
    TMouseButton Button;
    bool Down;
    bool DoubleClick;
};

constexpr MouseButtonMessage kMouseButtonMessages[] = {
    {WM_LBUTTONDOWN, TMouseButton::mbLeft, true, false},   {WM_LBUTTONDBLCLK, TMouseButton::mbLeft, true, true},
    {WM_LBUTTONUP, TMouseButton::mbLeft, false, false},    {WM_RBUTTONDOWN, TMouseButton::mbRight, true, false},
    {WM_RBUTTONDBLCLK, TMouseButton::mbRight, true, true}, {WM_RBUTTONUP, TMouseButton::mbRight, false, false},
    {WM_MBUTTONDOWN, TMouseButton::mbMiddle, true, false}, {WM_MBUTTONDBLCLK, TMouseButton::mbMiddle, true, true},
    {WM_MBUTTONUP, TMouseButton::mbMiddle, false, false},
};

const MouseButtonMessage* MouseButtonOf(UINT message) {
    for (const MouseButtonMessage& button : kMouseButtonMessages)
        if (button.Message == message) return &button;
    return nullptr;
}

// Posted to a form's window when another program took the activation.
constexpr UINT kDeactivatedMessage = WM_APP + 0x100;

// The window styles of each TFormBorderStyle, in its order.
struct FrameStyle {
    DWORD Style;
    DWORD ExStyle;
};

constexpr FrameStyle kFrameStyles[] = {
    {WS_POPUP, 0},                                                               // bsNone
    {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_BORDER, 0},  // bsSingle
    {WS_OVERLAPPEDWINDOW, 0},                                                    // bsSizeable
    {WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME},                              // bsDialog
    {WS_CAPTION | WS_SYSMENU | WS_BORDER, WS_EX_TOOLWINDOW},                     // bsToolWindow
    {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW},                 // bsSizeToolWin
};

// A control's own window: a child of its parent's window.
class TChildWindow : public TControlWindowBase {
public:
    TChildWindow(TFormOwner& owner, TWinControl& control, HWND parent, DWORD style)
        : TControlWindowBase(owner, control) {
        const TRect b = control.BoundsRect();
        const TRect client = control.Parent()->ClientRect();
        DWORD flags = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | style;
        if (control.Visible()) flags |= WS_VISIBLE;
        if (!control.Enabled()) flags |= WS_DISABLED;
        CreateHandle(control.Caption(), flags, 0, client.Left + b.Left, client.Top + b.Top, b.Width(), b.Height(),
                     parent);
        CreateChildWindows();
    }
};

// The scroll box's window keeps the system scroll bar in step with it.
class TScrollBoxWindow : public TChildWindow {
public:
    TScrollBoxWindow(TFormOwner& owner, TScrollBox& box, HWND parent)
        : TChildWindow(owner, box, parent, WS_BORDER | WS_HSCROLL), FBox(box) {
        SyncScrollBar();
    }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_HSCROLL) return TChildWindow::WndProc(message, wParam, lParam);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(Handle(), SB_HORZ, &info);
        int position = FBox.Position();
        switch (LOWORD(wParam)) {
            case SB_LINELEFT: position -= 10; break;
            case SB_LINERIGHT: position += 10; break;
            case SB_PAGELEFT: position -= int(info.nPage); break;
            case SB_PAGERIGHT: position += int(info.nPage); break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: position = info.nTrackPos; break;
            case SB_LEFT: position = 0; break;
            case SB_RIGHT: position = FBox.MaxPosition(); break;
            default: return 0;
        }
        FBox.ScrollTo(position);
        SyncScrollBar();
        return 0;
    }

    void Rescaled() override { SyncScrollBar(); }

private:
    void SyncScrollBar() {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = FBox.Range() - 1;
        info.nPage = UINT(FBox.ClientRect().Width());
        info.nPos = FBox.Position();
        SetScrollInfo(Handle(), SB_HORZ, &info, TRUE);
    }

    TScrollBox& FBox;
};

// The spin edit's window holds a system edit field for the text; its keys
// and characters pass through the spin edit's rules first.
class TSpinEditWindow : public TChildWindow {
public:
    TSpinEditWindow(TFormOwner& owner, TSpinEdit& spin, HWND parent)
        : TChildWindow(owner, spin, parent, 0),
          FSpin(spin),
          FFont(std::make_unique<GdiFont>(spin.Font())),
          FEdit(CreateEdit()),
          FEditSubclass(FEdit, &TSpinEditWindow::EditProcedure, this) {
        SendMessageA(FEdit, WM_SETFONT, WPARAM(FFont->Handle()), FALSE);
        SendMessageA(FEdit, EM_LIMITTEXT, WPARAM(spin.MaxLength()), 0);
    }

    // The edit field in the spin edit's new font and place.
    void Rescaled() override {
        auto font = std::make_unique<GdiFont>(FSpin.Font());
        SendMessageA(FEdit, WM_SETFONT, WPARAM(font->Handle()), TRUE);
        FFont = std::move(font);
        const TRect r = EditPlace();
        SetWindowPos(FEdit, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void SetFocus() override { ::SetFocus(FEdit); }
    void TextChanged() override {
        if (GetText() != FSpin.Text()) SetWindowTextA(FEdit, FSpin.Text().c_str());
    }
    void EnabledChanged() override {
        TChildWindow::EnabledChanged();
        EnableWindow(FEdit, FSpin.Enabled());
    }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HWND(lParam) == FEdit && HIWORD(wParam) == EN_CHANGE) {
            FSpin.TextEdited(GetText());
            return 0;
        }
        if (message == WM_CTLCOLOREDIT && HWND(lParam) == FEdit) {
            SetTextColor(HDC(wParam), FSpin.Font().Color);
            SetBkColor(HDC(wParam), RGB(255, 255, 255));
            return LRESULT(GetStockObject(WHITE_BRUSH));
        }
        return TChildWindow::WndProc(message, wParam, lParam);
    }

private:
    // The edit field, a child of this window: it goes when this window's handle does.
    HWND CreateEdit() const {
        const TRect r = EditPlace();
        return CreateWindowExA(0, "EDIT", FSpin.Text().c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, r.Left, r.Top,
                               r.Width(), r.Height(), Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    }

    // The edit field within the spin edit's field, a little in from its frame.
    TRect EditPlace() const {
        const TRect r = FSpin.EditRect();
        return Rect(r.Left + FSpin.Scaled(1), r.Top + FSpin.Scaled(2), r.Right, r.Bottom);
    }

    std::string GetText() const {
        char text[64] = {};
        GetWindowTextA(FEdit, text, sizeof text);
        return text;
    }

    LRESULT EditMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        TForm* form = FSpin.ParentForm();
        switch (message) {
            case WM_SETFOCUS:
                if (form) form->FocusControl(&FSpin);
                break;
            case WM_KEYDOWN:
                if (form && form->DialogKey(int(wParam), KeyShift())) return 0;
                FSpin.KeyDown(int(wParam), KeyShift());
                if (wParam == VK_UP || wParam == VK_DOWN) return 0;
                break;
            case WM_CHAR: {
                if (wParam == VK_TAB || wParam == VK_ESCAPE) return 0;  // handled as keys
                char key = char(wParam);
                FSpin.KeyPress(key);
                if (key == 0) return 0;
                break;
            }
            case WM_SYSCHAR:
                if (form && form->DialogChar(char(wParam))) return 0;
                break;
        }
        return FEditSubclass.CallOwn(message, wParam, lParam);
    }

    static LRESULT CALLBACK EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* window = reinterpret_cast<TSpinEditWindow*>(GetWindowLongPtrA(edit, GWLP_USERDATA));
        return CallReported(window->Owner(), [&] { return window->EditMessage(message, wParam, lParam); });
    }

    TSpinEdit& FSpin;
    // Replaced when the spin edit rescales, after the field has taken the new one.
    std::unique_ptr<GdiFont> FFont;
    HWND FEdit;
    // Undone before this window's handle, and the edit field with it, is destroyed.
    win32::Subclass FEditSubclass;
};

// Every window of the control's windowed descendants hears that they were rescaled.
void RescaleWindows(const TWinControl& control) {
    for (const auto& child : control.Controls())
        if (const auto* windowed = dynamic_cast<const TWinControl*>(child.get())) {
            if (auto* window = dynamic_cast<TControlWindowBase*>(windowed->Window())) window->Rescaled();
            RescaleWindows(*windowed);
        }
}

std::unique_ptr<TControlWindowBase> CreateWindowFor(TFormOwner& owner, TWinControl& control, HWND parent) {
    if (auto* box = dynamic_cast<TScrollBox*>(&control)) return std::make_unique<TScrollBoxWindow>(owner, *box, parent);
    if (auto* spin = dynamic_cast<TSpinEdit*>(&control)) return std::make_unique<TSpinEditWindow>(owner, *spin, parent);
    return std::make_unique<TChildWindow>(owner, control, parent, 0);
}

}  // namespace

void TControlWindowBase::CreateChildWindows() {
    for (const auto& child : FControl.Controls())
        if (auto* windowed = dynamic_cast<TWinControl*>(child.get()))
            windowed->SetWindow(CreateWindowFor(Owner(), *windowed, Handle()));
}

void TControlWindowBase::Invalidate() {
    if (Handle()) InvalidateRect(Handle(), nullptr, FALSE);
}

void TControlWindowBase::Validate() {
    if (Handle()) ValidateRect(Handle(), nullptr);
}

void TControlWindowBase::Update() {
    if (Handle()) UpdateWindow(Handle());
}

void TControlWindowBase::BoundsChanged() {
    const TRect b = FControl.BoundsRect();
    const TRect client = FControl.Parent() ? FControl.Parent()->ClientRect() : TRect{};
    SetWindowPos(Handle(), nullptr, client.Left + b.Left, client.Top + b.Top, b.Width(), b.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControlWindowBase::VisibleChanged() { ShowWindow(Handle(), FControl.Visible() ? SW_SHOWNA : SW_HIDE); }

void TControlWindowBase::EnabledChanged() { EnableWindow(Handle(), FControl.Enabled()); }

void TControlWindowBase::TextChanged() { SetWindowTextA(Handle(), FControl.Caption().c_str()); }

void TControlWindowBase::SetFocus() { ::SetFocus(Handle()); }

void TControlWindowBase::CaptureMouse(bool capture) {
    if (capture)
        SetCapture(Handle());
    else if (GetCapture() == Handle())
        ReleaseCapture();
}

bool TControlWindowBase::StartTimer(unsigned id, unsigned ms) { return SetTimer(Handle(), id, ms, nullptr) != 0; }

void TControlWindowBase::StopTimer(unsigned id) { KillTimer(Handle(), id); }

void TControlWindowBase::Close() { PostMessageA(Handle(), WM_CLOSE, 0, 0); }

void TControlWindowBase::StayOnTop() { SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

void TControlWindowBase::TakeForeground() { SetForegroundWindow(Handle()); }

WindowHandle TControlWindowBase::SystemWindow() const { return WindowHandle(reinterpret_cast<INT_PTR>(Handle())); }

void TControlWindowBase::PaintTo(HDC dc) {
    RECT client;
    GetClientRect(Handle(), &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    TBitmap surface;
    surface.SetSize(client.right, client.bottom);
    FControl.PaintWindow(surface);
    const win32::MemoryDC source;
    const win32::Selection bitmap(source.Handle(), DibHandle(surface));
    if (bitmap.Selected()) BitBlt(dc, 0, 0, client.right, client.bottom, source.Handle(), 0, 0, SRCCOPY);
}

LRESULT TControlWindowBase::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    if (const MouseButtonMessage* button = MouseButtonOf(message)) {
        const TShiftState shift = ShiftOf(wParam) | (button->DoubleClick ? ssDouble : 0);
        if (button->Down)
            FControl.WindowMouseDown(button->Button, shift, x, y);
        else
            FControl.WindowMouseUp(button->Button, shift, x, y);
        return 0;
    }
    switch (message) {
        case WM_PAINT: {
            const win32::PaintDC dc(Handle());
            PaintTo(dc.Handle());
            return 0;
        }
        case WM_PRINTCLIENT: PaintTo(HDC(wParam)); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_MOUSEMOVE:
            if (!FTrackingMouse) {
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
                FTrackingMouse = TrackMouseEvent(&track);
            }
            FControl.WindowMouseMove(ShiftOf(wParam), x, y);
            return 0;
        case WM_MOUSELEAVE:
            FTrackingMouse = false;
            FControl.WindowMouseLeave();
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                POINT p;
                GetCursorPos(&p);
                ScreenToClient(Handle(), &p);
                const bool hand = FControl.CursorAt(p.x, p.y) == TCursor::HandPoint;
                ::SetCursor(LoadCursorA(nullptr, hand ? MAKEINTRESOURCEA(32649) : MAKEINTRESOURCEA(32512)));
                return TRUE;
            }
            break;
        case WM_SETFOCUS:
            if (TForm* form = Form()) form->FocusControl(&FControl);
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (TForm* form = Form(); form && form->DialogKey(int(wParam), KeyShift())) return 0;
            FControl.KeyDown(int(wParam), KeyShift());
            if (message == WM_KEYDOWN) return 0;
            break;
        case WM_KEYUP: FControl.KeyUp(int(wParam), KeyShift()); return 0;
        case WM_CHAR:
            if (TForm* form = Form()) form->CharacterTyped(FControl, char16_t(static_cast<unsigned char>(wParam)));
            return 0;
        case WM_SYSCHAR:
            if (TForm* form = Form(); form && form->DialogChar(char(wParam))) return 0;
            break;
        case WM_TIMER: FControl.Timer(unsigned(wParam)); return 0;
    }
    return TCustomForm::WndProc(message, wParam, lParam);
}

// The form takes this window last, when nothing can fail any more: a window
// that fails to come up leaves the form without one, its timers unstarted.
TFormWindow::TFormWindow(TFormOwner& owner, std::unique_ptr<TForm> form, HWND ownerWindow)
    : TControlWindowBase(owner, *form), FForm(std::move(form)) {
    const FrameStyle& frame = kFrameStyles[int(FForm->BorderStyle())];
    CreateHandle(FForm->Caption(), frame.Style | WS_CLIPCHILDREN, frame.ExStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                 ownerWindow);
    // Before the child windows, so that they come up in their scaled places.
    FForm->ScaleTo(WindowPixelsPerInch(Handle()));
    BoundsChanged();
    SetIcons();
    CreateChildWindows();
    FForm->SetFormWindow(this);
}

TFormWindow::~TFormWindow() {
    // The controls and their windows go first, the form's own window last.
    FForm->SetFormWindow(nullptr);
    FForm.reset();
}

void TFormWindow::SetIcons() {
    const std::vector<std::uint8_t>& file = FForm->IconData();
    const int sizes[2] = {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CXSMICON)};
    for (int i = 0; i < 2 && file.size() > 6; ++i) {
        // Each image of an icon file is laid out as an RT_ICON resource.
        const int count = file[4] | file[5] << 8;
        for (int entry = 0; entry < count && std::size_t(6 + 16 * (entry + 1)) <= file.size(); ++entry) {
            const std::uint8_t* e = &file[6 + 16 * std::size_t(entry)];
            const int width = e[0] == 0 ? 256 : e[0];
            const DWORD size = DWORD(e[8] | e[9] << 8 | e[10] << 16 | DWORD(e[11]) << 24);
            const DWORD offset = DWORD(e[12] | e[13] << 8 | e[14] << 16 | DWORD(e[15]) << 24);
            if (width != sizes[i] || offset > file.size() || size > file.size() - offset) continue;
            FIcons[i].Attach(CreateIconFromResourceEx(const_cast<BYTE*>(&file[offset]), size, TRUE, 0x00030000, width,
                                                      width, LR_DEFAULTCOLOR));
            break;
        }
        if (FIcons[i]) SendMessageA(Handle(), WM_SETICON, i == 0 ? ICON_BIG : ICON_SMALL, LPARAM(FIcons[i].Handle()));
    }
}

void TFormWindow::BoundsChanged() {
    if (FRescaling) return;
    RECT frame{0, 0, FForm->Width(), FForm->Height()};
    AdjustWindowRectForDpi(frame, DWORD(GetWindowLongPtrA(Handle(), GWL_STYLE)),
                           DWORD(GetWindowLongPtrA(Handle(), GWL_EXSTYLE)), WindowPixelsPerInch(Handle()));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    int left = FForm->Left();
    int top = FForm->Top();
    if (FForm->Centred()) {
        left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    SetWindowPos(Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormWindow::DpiChanged(int dpi, const RECT& suggested) {
    FRescaling = true;
    try {
        FForm->ScaleTo(dpi);
    } catch (...) {
        FRescaling = false;
        throw;
    }
    FRescaling = false;
    RescaleWindows(*FForm);
    SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TFormWindow::TextChanged() { SetWindowTextA(Handle(), FForm->Caption().c_str()); }

void TFormWindow::Show() {
    TCustomForm::Show();
    SetForegroundWindow(Handle());
    if (!FForm->ActiveControl()) FForm->SelectFirst();
    UpdateWindow(Handle());
}

void TFormWindow::EraseInFormColour(HDC dc) {
    RECT client;
    GetClientRect(Handle(), &client);
    const win32::GdiObject<HBRUSH> brush(CreateSolidBrush(COLORREF(FForm->Color())));
    FillRect(dc, &client, brush.Handle());
}

LRESULT TFormWindow::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) break;
            // The focus back to the control that had it, else to the form itself,
            // before the form hears of its activation.
            if (TWinControl* active = FForm->ActiveControl(); active && active->Window())
                active->Window()->SetFocus();
            else
                ::SetFocus(Handle());
            FForm->Activate();
            return 0;
        case WM_ACTIVATEAPP:
            // Sent when the activation leaves this thread's windows, not when our
            // own dialogs and message boxes (the password check's, the error
            // report's) take it. The form hears of it once the system has moved
            // the activation: what it does then (a modal dialog, taking the
            // foreground back) must not run in the middle of that move. By then
            // the activation may have come back (a switch that went straight
            // back): only a loss that stands counts.
            if (!wParam) PostMessageA(Handle(), kDeactivatedMessage, 0, 0);
            break;
        case kDeactivatedMessage:
            if (GetWindowThreadProcessId(GetForegroundWindow(), nullptr) != GetCurrentThreadId()) FForm->Deactivate();
            return 0;
        case WM_SETFOCUS:
            if (TWinControl* active = FForm->ActiveControl(); active && active->Window())
                active->Window()->SetFocus();
            else
                FForm->SelectFirst();
            return 0;
        case WM_ERASEBKGND:
            if (!FForm->PaintsItself()) break;
            EraseInFormColour(HDC(wParam));
            return 1;
        case WM_PAINT:
            if (!FForm->PaintsItself()) break;
            {
                // Straight into the window: the update region is validated
                // whether or not the form's painting fails.
                const win32::PaintDC paint(Handle());
                FForm->PaintItself();
            }
            return 0;
        case WM_DISPLAYCHANGE: FForm->DisplayChanged(); break;
        case WM_SETTINGCHANGE:
            if (wParam == SPI_SETWORKAREA) FForm->DisplayChanged();
            break;
        case WM_CLOSE:
            if (!FForm->CloseQuery()) return 0;
            break;
        case WM_QUERYENDSESSION: return FForm->CloseQuery();
        case WM_DPICHANGED: DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    }
    return TControlWindowBase::WndProc(message, wParam, lParam);
}
