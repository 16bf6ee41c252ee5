// The cross-fade: a worker thread shows twenty frames blended from the
// current frame toward the next one.
#include "platform/pixel/Blend.h"
#include "saver/uSSZovFree.h"

T_DoTransitionThread::T_DoTransitionThread(T_SSZovFree& engine) : FEngine(&engine) {
    SetPriority(tpNormal);
    FreeOnTerminate = true;
}

TThreadLink T_DoTransitionThread::Start(T_SSZovFree& engine) {
    T_DoTransitionThread* worker = new T_DoTransitionThread(engine);
    const TThreadLink link = worker->Link();
    worker->Resume();
    return link;
}

void T_DoTransitionThread::Execute() {
    T_SSZovFree& engine = *FEngine;
    while (!Terminated()) {
        engine.BlendWorkFrame(engine.FFadePercent);
        engine.ShowWorkBitmap();
        Sleep(engine.FFadeDelay);
        if (engine.FFadePercent >= 100) {
            Terminate();
            // Before the flag: once the main thread sees it false, this
            // worker touches the saver object no more.
            engine.FFadePercent = engine.FFadeStep;
            engine.FTransitioning.store(false, std::memory_order_release);
        } else {
            engine.FFadePercent += engine.FFadeStep;
            if (engine.FFadePercent > 100) engine.FFadePercent = 100;
        }
    }
}

void T_SSZovFree::StartTransition() {
    // The previous worker has cleared the flag; it may still be returning.
    WaitForTransitionEnd();
    FTransitioning.store(true, std::memory_order_relaxed);
    try {
        FTransitionThread = T_DoTransitionThread::Start(*this);
    } catch (...) {
        FTransitioning.store(false, std::memory_order_relaxed);
        throw;
    }
}

void T_SSZovFree::StopTransition() {
    if (FTransitioning.load(std::memory_order_acquire) && FTransitionThread && !FTransitionThread.Ended())
        FTransitionThread.Terminate();
}

void T_SSZovFree::WaitForTransitionEnd() const {
    if (FTransitionThread) FTransitionThread.WaitForEnd();
}

void T_SSZovFree::BlendBitmaps(TBitmap& dest, const TBitmap& source, std::int32_t percent) {
    if (dest.Empty()) return;
    // Bottom-up 32-bit rows without gaps: row h - 1 starts one run of w x h pixels.
    const int last = dest.Height() - 1;
    BlendPixels(dest.ScanLine(last), source.ScanLine(last),
                std::size_t(dest.Width()) * std::size_t(dest.Height()), BlendFactor(percent));
}

void T_SSZovFree::BlendWorkFrame(std::int32_t percent) {
    const TBitmap& current = *FCurrentBitmap;
    FWorkBitmap->Allocate(current.Width(), current.Height(), current.PixelFormat());
    if (current.Empty()) return;
    const int last = current.Height() - 1;
    BlendPixelsInto(FWorkBitmap->ScanLine(last), current.ScanLine(last), FNextBitmap->ScanLine(last),
                    std::size_t(current.Width()) * std::size_t(current.Height()), BlendFactor(percent));
}

void T_SSZovFree::ShowWorkBitmap() { FPresenter->Present(FWnd, FScreenRect, *FWorkBitmap); }
