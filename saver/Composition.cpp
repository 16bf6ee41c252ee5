// Composing a pair of photographs into the two window-sized frames, showing
// the current one, and lending them to the cross-fade.
#include <algorithm>

#include "platform/Jpeg.h"
#include "platform/ResourceStream.h"
#include "resources/Version.h"
#include "saver/uSSZovFree.h"

namespace {

constexpr int kWatermarkPoints = 18;

}  // namespace

void T_SSZovFree::SetWindow(WindowHandle wnd) {
    FWnd = wnd;
    PrepareWindow();
}

void T_SSZovFree::PrepareWindow() {
    FCrossFade.WaitForEnd();  // the work frame is the worker's while it runs
    const TRect outer = WindowRect(FWnd);
    FScreenWidth = outer.Right - outer.Left;
    FScreenHeight = outer.Bottom - outer.Top;
    FScreenRect = Rect(0, 0, FScreenWidth, FScreenHeight);
    FWorkBitmap.SetSize(FScreenWidth, FScreenHeight);
    FillBlack(FWorkBitmap);
}

void T_SSZovFree::LoadImagePair(std::int32_t first, std::int32_t second) {
    FCrossFade.WaitForEnd();  // a worker reads the frames while it runs
    TJPEGImage decoder;
    FCurrentBitmap.SetSize(FScreenWidth, FScreenHeight);
    FNextBitmap.SetSize(FScreenWidth, FScreenHeight);
    // Both streams open before anything is decoded.
    TResourceStream firstStream(MainResourceModule(), ImageName(first), RT_RCDATA_ID);
    TResourceStream secondStream(MainResourceModule(), ImageName(second), RT_RCDATA_ID);
    ComposeFrame(FCurrentBitmap, firstStream, decoder);
    ComposeFrame(FNextBitmap, secondStream, decoder);
    // The blend walks both frames as 4-byte pixels.
    FCurrentBitmap.SetPixelFormat(pf32bit);
    FNextBitmap.SetPixelFormat(pf32bit);
}

void T_SSZovFree::ComposeFrame(TBitmap& frame, TResourceStream& stream, TJPEGImage& decoder) {
    const std::int32_t viewType = FSettings.ViewType;
    if (viewType < 0 || viewType > 2) return;  // the frame keeps what sizing left
    decoder.LoadFromStream(stream);
    // The canvas decodes the photograph a few rows at a time and draws them
    // into the frame, in the frame's pixel format, with the pixels that
    // drawing a decoded bitmap gives. Only what the photograph leaves uncovered turns black,
    // after the header is read, so that a picture that is no JPEG leaves the
    // frame as it was.
    TCanvas& canvas = frame.Canvas();
    switch (viewType) {
        case 0: {
            const std::int32_t width = decoder.Width(), height = decoder.Height();
            const std::int32_t x = (FScreenWidth - width) / 2, y = (FScreenHeight - height) / 2;
            FillBlackAround(frame, Rect(x, y, x + width, y + height));
            canvas.Draw(x, y, decoder);
            break;
        }
        case 1: {
            const TFrameSize size = TargetSize(decoder.Width(), decoder.Height());
            const TRect target = CenteredRect(size.Width, size.Height);
            FillBlackAround(frame, target);
            canvas.StretchDraw(target, decoder);
            break;
        }
        default:
            canvas.StretchDraw(FScreenRect, decoder);
            break;
    }
    if (FMode == rmSaver) DrawWatermark(frame);
}

void T_SSZovFree::FillBlack(TBitmap& frame) { FillBlackAround(frame, TRect{}); }

void T_SSZovFree::FillBlackAround(TBitmap& frame, const TRect& covered) {
    TCanvas& canvas = frame.Canvas();
    canvas.Brush.SetColor(clBlack);  // solid again after the watermark's clear brush
    const std::int32_t left = std::clamp(covered.Left, 0, FScreenWidth);
    const std::int32_t right = std::clamp(covered.Right, left, FScreenWidth);
    const std::int32_t top = std::clamp(covered.Top, 0, FScreenHeight);
    const std::int32_t bottom = std::clamp(covered.Bottom, top, FScreenHeight);
    if (left == right || top == bottom) {
        canvas.FillRect(FScreenRect);
        return;
    }
    canvas.FillRect(Rect(0, 0, FScreenWidth, top));
    canvas.FillRect(Rect(0, top, left, bottom));
    canvas.FillRect(Rect(right, top, FScreenWidth, bottom));
    canvas.FillRect(Rect(0, bottom, FScreenWidth, FScreenHeight));
}

TFrameSize T_SSZovFree::TargetSize(std::int32_t width, std::int32_t height) const {
    // Whole-number percentages of the window; ties match the width.
    const std::int32_t pw = vd::MulDiv(width, 100, FScreenWidth);
    const std::int32_t ph = vd::MulDiv(height, 100, FScreenHeight);
    const bool fit = pw > 100 || ph > 100;
    const bool matchHeight = fit ? pw < ph : pw > ph;
    if (matchHeight) return {vd::MulDiv(width, 100, ph), FScreenHeight};
    return {FScreenWidth, vd::MulDiv(height, 100, pw)};
}

TRect T_SSZovFree::CenteredRect(std::int32_t width, std::int32_t height) const {
    // Integer division truncates toward zero, as the centring requires.
    const std::int32_t left = (FScreenWidth - width) / 2;
    const std::int32_t top = (FScreenHeight - height) / 2;
    return Rect(left, top, left + width, top + height);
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

void T_SSZovFree::ShowCurrentBitmap() { FPresenter->Present(FWnd, FScreenRect, FCurrentBitmap); }

void T_SSZovFree::StartTransition() {
    FCrossFade.Start({FCurrentBitmap, FNextBitmap, FWorkBitmap, *FPresenter, FWnd, FScreenRect});
}
