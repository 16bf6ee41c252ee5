#pragma once
// Containers: the horizontal scroll box and the page control with its pages.
#include <string>

#include "forms/controls/Controls.h"

// Scrolls its children horizontally when they reach past its width; a
// child's Left is its place in the scrolled row, so children keep their
// distances. A single-line border and the scroll bar take from the client.
class TScrollBox : public TWinControl {
public:
    // The system's window border, one pixel at every scale.
    static constexpr int kBorder = 1;
    // At the design's scale.
    static constexpr int kScrollBarHeight = 17;

    TRect ClientRect() const override;
    // The row rescaled from its unscrolled place; the position follows.
    void ChangeScale(const TScaleChange& change) override;
    // A single-line border is the only style the schema admits.
    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;
    // The width of the scrolled row: the right edge of its rightmost child
    // in unscrolled terms.
    int Range() const;
    int Position() const { return FPosition; }
    // Limited to 0 .. Range - client width; moves every child.
    void ScrollTo(int position);
    int MaxPosition() const;

    void Paint(TBitmap&) override {}

private:
    int FPosition = 0;
    TDesignLength FDesignPosition;
};

// The look of the tabs in one state.
struct TTabStyle {
    bool Borders = false;
    TColor Background = 0;
    bool Gradient = false;
    TColor GradientFrom = 0;
    TColor GradientTo = 0;
    TFont Font;
    bool Shadow = false;
};

class TTabSheet : public TWinControl {
public:
    void Paint(TBitmap&) override {}

protected:
    void CaptionChanged() override;
};

// Pages with their tabs along the bottom edge; a click on a tab shows its page.
// Its lengths are the design's, scaled with the form.
class TJvgPageControl : public TWinControl {
public:
    static constexpr int kMargin = 4;
    static constexpr int kTabHeight = 20;
    static constexpr int kTabPadding = 10;

    TTabStyle TabStyle;
    TTabStyle TabSelectedStyle;

    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;
    // The pages are the TTabSheet children, in order.
    std::vector<TTabSheet*> Pages() const;
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* page);
    // The area each page takes.
    TRect PageRect() const;
    // Where each page's tab lies, in page order.
    std::vector<TRect> TabRects() const;

    // Lays the pages out and shows the active one (after loading).
    void ArrangePages();
    // With the tab fonts, and the pages placed anew.
    void ChangeScale(const TScaleChange& change) override;

    void Paint(TBitmap& surface) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void PaintTab(TBitmap& surface, const TRect& rect, const std::string& caption, const TTabStyle& style);
    void PlacePages();

    TTabSheet* FActivePage = nullptr;
    TDesignLength FDesignTabFontHeight;
    TDesignLength FDesignSelectedTabFontHeight;
};
