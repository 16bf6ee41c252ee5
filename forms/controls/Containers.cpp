#include "forms/controls/Containers.h"

#include <algorithm>

#include "forms/controls/Drawing.h"
#include "forms/controls/StoredValues.h"
#include "platform/Desktop.h"

TRect TScrollBox::ClientRect() const {
    return Rect(0, 0, std::max(Width() - 2 * kBorder, 0),
                std::max(Height() - 2 * kBorder - Scaled(kScrollBarHeight), 0));
}

void TScrollBox::ChangeScale(const TScaleChange& change) {
    const int position = FPosition;
    ScrollTo(0);
    TWinControl::ChangeScale(change);
    ScrollTo(FDesignPosition.Rescale(position, change));
}

int TScrollBox::Range() const {
    int range = 0;
    for (const auto& child : Controls())
        if (child->Visible()) range = std::max(range, child->Left() + FPosition + child->Width());
    return range;
}

int TScrollBox::MaxPosition() const { return std::max(Range() - ClientRect().Width(), 0); }

void TScrollBox::ScrollTo(int position) {
    position = std::clamp(position, 0, MaxPosition());
    const int delta = position - FPosition;
    if (delta == 0) return;
    FPosition = position;
    for (const auto& child : Controls()) child->SetLeft(child->Left() - delta);
    Invalidate();
}

void TTabSheet::CaptionChanged() {
    if (Parent()) Parent()->Invalidate();
}

std::vector<TTabSheet*> TJvgPageControl::Pages() const {
    std::vector<TTabSheet*> pages;
    for (const auto& child : Controls())
        if (auto* page = dynamic_cast<TTabSheet*>(child.get())) pages.push_back(page);
    return pages;
}

TRect TJvgPageControl::PageRect() const {
    const int margin = Scaled(kMargin);
    return Rect(margin, margin, Width() - margin, Height() - margin - Scaled(kTabHeight));
}

std::vector<TRect> TJvgPageControl::TabRects() const {
    std::vector<TRect> rects;
    const int top = PageRect().Bottom + Scaled(1);
    const int height = Scaled(kTabHeight);
    const int padding = Scaled(kTabPadding);
    int left = Scaled(kMargin / 2);
    // Measured in the selected style (bold), so tabs keep their places.
    TBitmap measure;
    measure.Canvas().Font = TabSelectedStyle.Font;
    for (const TTabSheet* page : Pages()) {
        const int width = measure.Canvas().TextExtent(page->Caption(), tfPrefix).cx + 2 * padding;
        rects.push_back(Rect(left, top, left + width, top + height));
        left += width;
    }
    return rects;
}

void TJvgPageControl::SetActivePage(TTabSheet* page) {
    if (page == FActivePage) return;
    FActivePage = page;
    for (TTabSheet* each : Pages()) each->SetVisible(each == page);
    Invalidate();
}

void TJvgPageControl::PlacePages() {
    const TRect area = PageRect();
    for (TTabSheet* page : Pages()) page->SetBounds(area.Left, area.Top, area.Width(), area.Height());
}

void TJvgPageControl::ArrangePages() {
    PlacePages();
    const std::vector<TTabSheet*> pages = Pages();
    TTabSheet* active = FActivePage ? FActivePage : pages.empty() ? nullptr : pages.front();
    FActivePage = nullptr;
    SetActivePage(active);
}

void TJvgPageControl::ChangeScale(const TScaleChange& change) {
    TWinControl::ChangeScale(change);
    TabStyle.Font.Height = FDesignTabFontHeight.Rescale(TabStyle.Font.Height, change);
    TabSelectedStyle.Font.Height = FDesignSelectedTabFontHeight.Rescale(TabSelectedStyle.Font.Height, change);
    PlacePages();
    Invalidate();
}

void TJvgPageControl::PaintTab(TBitmap& surface, const TRect& rect, const std::string& caption,
                               const TTabStyle& style) {
    TCanvas& canvas = surface.Canvas();
    canvas.Brush.SetColor(style.Background);
    canvas.FillRect(rect);
    if (style.Gradient) HorizontalGradient(surface, rect, style.GradientFrom, style.GradientTo);
    if (style.Borders) {
        canvas.Brush.SetColor(style.Font.Color);
        FrameRect(canvas, rect, Scaled(1));
    }
    canvas.Font = style.Font;
    canvas.Brush.SetStyle(bsClear);
    const TTextFormat format = tfCenter | tfVCenter | tfPrefix;
    if (style.Shadow) {
        const int shift = Scaled(1);
        canvas.Font.Color = clBlack;
        canvas.TextRect(Rect(rect.Left + shift, rect.Top + shift, rect.Right + shift, rect.Bottom + shift), caption,
                        format);
        canvas.Font.Color = style.Font.Color;
    }
    canvas.TextRect(rect, caption, format);
}

void TJvgPageControl::Paint(TBitmap& surface) {
    TCanvas& canvas = surface.Canvas();
    const TRect area = PageRect();
    const int line = Scaled(1);
    canvas.Brush.SetColor(SystemColour(kColorBtnShadow));
    FrameRect(canvas, Rect(area.Left - line, area.Top - line, area.Right + line, area.Bottom + line), line);
    const std::vector<TTabSheet*> pages = Pages();
    const std::vector<TRect> rects = TabRects();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const bool selected = pages[i] == FActivePage;
        PaintTab(surface, rects[i], pages[i]->Caption(), selected ? TabSelectedStyle : TabStyle);
    }
}

void TJvgPageControl::MouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (button != TMouseButton::mbLeft) return;
    const std::vector<TTabSheet*> pages = Pages();
    const std::vector<TRect> rects = TabRects();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (x >= rects[i].Left && x < rects[i].Right && y >= rects[i].Top && y < rects[i].Bottom) {
            SetActivePage(pages[i]);
            return;
        }
}

bool TScrollBox::SetStoredProperty(const std::string& name, const TFormValue& value) {
    return name == "BorderStyle" || TWinControl::SetStoredProperty(name, value);
}

namespace {

bool ApplyTabStyle(TTabStyle& style, const std::string& name, const TFormValue& value) {
    if (name == "Borders")
        style.Borders = !value.Members.empty();
    else if (name == "BackgrColor")
        style.Background = StoredColor(value);
    else if (name == "Gradient.Active")
        style.Gradient = value.AsBoolean();
    else if (name == "Gradient.FromColor")
        style.GradientFrom = StoredColor(value);
    else if (name == "Gradient.ToColor")
        style.GradientTo = StoredColor(value);
    else if (name == "TextStyle")
        style.Shadow = value.AsIdent() == "fstShadow";
    else if (name.rfind("Font.", 0) == 0)
        return ApplyFontProperty(style.Font, name.substr(5), value);
    // Horizontal gradients and centred captions are all the schema admits.
    else if (name != "Gradient.Orientation" && name != "CaptionHAlign")
        return false;
    return true;
}

}  // namespace

bool TJvgPageControl::SetStoredProperty(const std::string& name, const TFormValue& value) {
    const auto styled = [&](const std::string& prefix, TTabStyle& style) {
        return name.rfind(prefix, 0) == 0 && ApplyTabStyle(style, name.substr(prefix.size()), value);
    };
    if (styled("TabStyle.", TabStyle) || styled("TabSelectedStyle.", TabSelectedStyle)) {
        Invalidate();
        return true;
    }
    // Tabs at the bottom are the only position the schema admits.
    return name == "TabPosition" || TWinControl::SetStoredProperty(name, value);
}
