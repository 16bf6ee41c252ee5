// Composing a pair of photographs into the two window-sized frames, showing
// the current one, and lending them to the cross-fade.
#include <algorithm>

#include "platform/Jpeg.h"
#include "platform/ResourceStream.h"
#include "resources/Version.h"
#include "saver/uSSZovFree.h"

namespace {

constexpr int kWatermarkPoints = 18;

// Black over a frame of that size but for covered (clipped to it), which the
// photograph then fills; all of it when covered holds no pixel of it.
void FillBlackAround(TBitmap& frame, TFrameSize size, const TRect& covered) {
    TCanvas& canvas = frame.Canvas();
    canvas.Brush.SetColor(clBlack);  // solid again after the watermark's clear brush
    const std::int32_t left = std::clamp(covered.Left, 0, size.Width);
    const std::int32_t right = std::clamp(covered.Right, left, size.Width);
    const std::int32_t top = std::clamp(covered.Top, 0, size.Height);
    const std::int32_t bottom = std::clamp(covered.Bottom, top, size.Height);
    if (left == right || top == bottom) {
        canvas.FillRect(Rect(0, 0, size.Width, size.Height));
        return;
    }
    canvas.FillRect(Rect(0, 0, size.Width, top));
    canvas.FillRect(Rect(0, top, left, bottom));
    canvas.FillRect(Rect(right, top, size.Width, bottom));
    canvas.FillRect(Rect(0, bottom, size.Width, size.Height));
}

// The size that scales a width x height photograph proportionally into a
// frame of that size: whole-number percentages of the frame; ties match the width.
TFrameSize TargetSizeIn(TFrameSize frame, std::int32_t width, std::int32_t height) {
    const std::int32_t pw = vd::MulDiv(width, 100, frame.Width);
    const std::int32_t ph = vd::MulDiv(height, 100, frame.Height);
    const bool fit = pw > 100 || ph > 100;
    const bool matchHeight = fit ? pw < ph : pw > ph;
    if (matchHeight) return {vd::MulDiv(width, 100, ph), frame.Height};
    return {frame.Width, vd::MulDiv(height, 100, pw)};
}

// Integer division truncates toward zero, as the centring requires.
TRect CenteredRectIn(TFrameSize frame, std::int32_t width, std::int32_t height) {
    const std::int32_t left = (frame.Width - width) / 2;
    const std::int32_t top = (frame.Height - height) / 2;
    return Rect(left, top, left + width, top + height);
}

}  // namespace

void T_SSZovFree::SetWindow(WindowHandle wnd) {
    FWnd = wnd;
    PrepareWindow();
}

void T_SSZovFree::PrepareWindow() {
    FCrossFade.WaitForEnd();  // the work frames are the worker's while it runs
    const TRect outer = WindowRect(FWnd);
    std::vector<TRect> places;
    for (const TRect& m : FMonitors)
        places.push_back(Rect(m.Left - outer.Left, m.Top - outer.Top, m.Right - outer.Left, m.Bottom - outer.Top));
    if (places.empty()) places.push_back(Rect(0, 0, outer.Right - outer.Left, outer.Bottom - outer.Top));
    FFrames.resize(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!FFrames[i]) FFrames[i] = std::make_unique<TMonitorFrames>();
        TMonitorFrames& m = *FFrames[i];
        m.Place = places[i];
        m.Work.SetSize(m.Place.Width(), m.Place.Height());
        FillBlackAround(m.Work, {m.Place.Width(), m.Place.Height()}, TRect{});
    }
    FScreenWidth = places.front().Width();
    FScreenHeight = places.front().Height();
    FScreenRect = Rect(0, 0, FScreenWidth, FScreenHeight);
}

void T_SSZovFree::LoadImagePair(std::int32_t first, std::int32_t second) {
    FCrossFade.WaitForEnd();  // a worker reads the frames while it runs
    TJPEGImage decoder;
    for (const auto& m : FFrames) {
        m->Current.SetSize(m->Place.Width(), m->Place.Height());
        m->Next.SetSize(m->Place.Width(), m->Place.Height());
    }
    // Both streams open before anything is decoded.
    TResourceStream firstStream(MainResourceModule(), ImageName(first), RT_RCDATA_ID);
    TResourceStream secondStream(MainResourceModule(), ImageName(second), RT_RCDATA_ID);
    ComposePhotograph(&TMonitorFrames::Current, firstStream, decoder);
    ComposePhotograph(&TMonitorFrames::Next, secondStream, decoder);
    // The blend walks both frames as 4-byte pixels.
    for (const auto& m : FFrames) {
        m->Current.SetPixelFormat(pf32bit);
        m->Next.SetPixelFormat(pf32bit);
    }
    FPairFirst = first;
    FPairSecond = second;
    FCrossFade.FramesComposed();
}

void T_SSZovFree::ComposePhotograph(TBitmap TMonitorFrames::*frame, TResourceStream& stream, TJPEGImage& decoder) {
    const std::int32_t viewType = FSettings.ViewType;
    if (viewType < 0 || viewType > 2) return;  // the frames keep what sizing left
    decoder.LoadFromStream(stream);
    for (const auto& m : FFrames) DrawPhotograph((*m).*frame, {m->Place.Width(), m->Place.Height()}, decoder);
}

void T_SSZovFree::DrawPhotograph(TBitmap& frame, TFrameSize size, TJPEGImage& decoder) const {
    // The canvas decodes the photograph a few rows at a time and draws them
    // into the frame, in the frame's pixel format, with the pixels that
    // drawing a decoded bitmap gives. Only what the photograph leaves uncovered turns black,
    // after the header is read, so that a picture that is no JPEG leaves the
    // frame as it was.
    TCanvas& canvas = frame.Canvas();
    switch (FSettings.ViewType) {
        case 0: {
            const std::int32_t width = decoder.Width(), height = decoder.Height();
            const std::int32_t x = (size.Width - width) / 2, y = (size.Height - height) / 2;
            FillBlackAround(frame, size, Rect(x, y, x + width, y + height));
            canvas.Draw(x, y, decoder);
            break;
        }
        case 1: {
            const TFrameSize target = TargetSizeIn(size, decoder.Width(), decoder.Height());
            const TRect rect = CenteredRectIn(size, target.Width, target.Height);
            FillBlackAround(frame, size, rect);
            canvas.StretchDraw(rect, decoder);
            break;
        }
        default: canvas.StretchDraw(Rect(0, 0, size.Width, size.Height), decoder); break;
    }
    if (FMode == rmSaver) DrawWatermark(frame);
}

TFrameSize T_SSZovFree::TargetSize(std::int32_t width, std::int32_t height) const {
    return TargetSizeIn({FScreenWidth, FScreenHeight}, width, height);
}

TRect T_SSZovFree::CenteredRect(std::int32_t width, std::int32_t height) const {
    return CenteredRectIn({FScreenWidth, FScreenHeight}, width, height);
}

void T_SSZovFree::DrawWatermark(TBitmap& bitmap) const {
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.SetStyle(bsClear);
    canvas.Font.Size = kWatermarkPoints;
    canvas.Font.Color = clGray;
    canvas.TextOut(5, 7, VD_MAKER_WEB_ADDRESS);
    canvas.Font.Color = clYellow;
    canvas.TextOut(7, 5, VD_MAKER_WEB_ADDRESS);
}

void T_SSZovFree::ShowCurrentBitmap() {
    for (const auto& m : FFrames) FPresenter->Present(FWnd, m->Place, m->Current);
}

void T_SSZovFree::ShowLatestFrame() { FCrossFade.ShowLatest(FadeFrames()); }

void T_SSZovFree::FollowMonitors(std::vector<TRect> monitors) {
    FCrossFade.WaitForEnd();
    const std::int32_t shown = FCrossFade.ShownPercent();
    SetMonitors(std::move(monitors));
    PrepareWindow();
    if (FPairFirst == 0) return;  // nothing composed yet
    LoadImagePair(FPairFirst, FPairSecond);
    FCrossFade.RestoreShownFrame(FadeFrames(), shown);
    ShowLatestFrame();
}

TFadeFrames T_SSZovFree::FadeFrames() {
    TFadeFrames frames{{}, *FPresenter, FWnd};
    for (const auto& m : FFrames) frames.Monitors.push_back({m->Current, m->Next, m->Work, m->Place});
    return frames;
}

void T_SSZovFree::StartTransition() { FCrossFade.Start(FadeFrames()); }
