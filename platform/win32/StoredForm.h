#pragma once
// A window made from a stored form: its properties and components come from
// the form stream in the executable's resources, and its events call the
// handlers that the stream binds by name.
#include "platform/win32/Win32.h"

#include <cstdint>
#include <string>

#include "platform/forms/Component.h"
#include "platform/forms/FormLoader.h"
#include "platform/win32/Form.h"

class TStoredForm : public TCustomForm, public TComponent {
public:
    explicit TStoredForm(TFormOwner& owner) : TCustomForm(owner) {}

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    // The outer rectangle, in screen coordinates for a top-level window.
    void SetBounds(int left, int top, int width, int height);

    TNotifyEvent OnActivate, OnCreate, OnDestroy, OnPaint;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TCloseQueryEvent OnCloseQuery;

    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;
    bool SetStoredEvent(const std::string& name, const TEventHandler& handler) override;

protected:
    // Reads the stored form `resource` (RT_RCDATA) into this object, creates
    // the hidden window, then fires OnCreate. Called by the form class's
    // constructor once its own fields exist.
    void Load(const std::string& resource, const std::string& formClass, TComponentFactory& factory,
              const TPublishedMethods& methods);
    // Fires OnDestroy once; the form class's destructor calls it while its
    // fields still exist.
    void Destroying();

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool CloseQuery();
    void Paint();
    void MouseDown(TMouseButton button, WPARAM wParam, LPARAM lParam, bool doubleClick);

    std::string FCaption;
    std::string FBorderStyle = "bsSizeable";
    std::uint32_t FColor = 0xFF00000F;  // clBtnFace
    // The outer rectangle; a stored client size (-1: none) wins over the outer one.
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    int FClientWidth = -1, FClientHeight = -1;
    bool FDestroyed = false;
};
