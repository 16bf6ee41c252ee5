// The cross-fade: a worker thread shows twenty frames blended from the
// current frame toward the next one.
#include "saver/CrossFade.h"

#include <algorithm>

#include "platform/Bitmap.h"
#include "platform/pixel/Blend.h"

namespace {

// Copy and blend of one frame in one pass: work := current blended toward
// next by percent, byte for byte as Assign then BlendBitmaps.
void BlendWorkFrame(TBitmap& work, const TBitmap& current, const TBitmap& next, std::int32_t percent) {
    work.Allocate(current.Width(), current.Height(), current.PixelFormat());
    if (current.Empty()) return;
    const int last = current.Height() - 1;
    BlendPixelsInto(work.ScanLine(last), current.ScanLine(last), next.ScanLine(last),
                    std::size_t(current.Width()) * std::size_t(current.Height()), BlendFactor(percent));
}

// Every work frame blended at percent and made what shows; the caller holds
// the link's lock.
void BlendShownFrames(const TFadeFrames& frames, TFadeLink& link, std::int32_t percent) {
    for (const TFadeMonitor& m : frames.Monitors) BlendWorkFrame(m.Work, m.Current, m.Next, percent);
    link.FShownPercent = percent;
}

}  // namespace

void ShowFadeFrame(const TFadeFrames& frames, TFadeLink& link, std::int32_t percent) {
    {
        const std::lock_guard<std::mutex> lock(link.FShownLock);
        BlendShownFrames(frames, link, percent);
    }
    for (const TFadeMonitor& m : frames.Monitors) frames.Presenter.Present(frames.Window, m.Place, m.Work);
}

T_DoTransitionThread::T_DoTransitionThread(const TFadeFrames& frames, TFadeLink& link, std::int32_t step,
                                           std::int32_t delay)
    : FFrames(frames), FLink(link), FFadeStep(step), FFadeDelay(delay) {
    SetPriority(tpNormal);
    FreeOnTerminate = true;
}

TThreadLink T_DoTransitionThread::Start(const TFadeFrames& frames, TFadeLink& link, std::int32_t step,
                                        std::int32_t delay) {
    T_DoTransitionThread* worker = new T_DoTransitionThread(frames, link, step, delay);
    const TThreadLink thread = worker->Link();
    worker->Resume();
    return thread;
}

void T_DoTransitionThread::Execute() {
    while (!Terminated()) {
        const std::int32_t percent = FLink.FFadePercent.load(std::memory_order_relaxed);
        ShowFadeFrame(FFrames, FLink, percent);
        Sleep(FFadeDelay);
        if (percent >= 100) {
            Terminate();
            // Before the flag: once the main thread sees it false, this
            // worker touches neither the frames nor the link any more.
            FLink.FFadePercent.store(FFadeStep, std::memory_order_relaxed);
            FLink.FTransitioning.store(false, std::memory_order_release);
        } else {
            FLink.FFadePercent.store(std::min(percent + FFadeStep, 100), std::memory_order_relaxed);
        }
    }
}

void TCrossFade::Start(const TFadeFrames& frames) {
    // The previous worker has cleared the flag; it may still be returning.
    WaitForEnd();
    FLink.FTransitioning.store(true, std::memory_order_relaxed);
    try {
        FTransitionThread = T_DoTransitionThread::Start(frames, FLink, FFadeStep, FFadeDelay);
    } catch (...) {
        FLink.FTransitioning.store(false, std::memory_order_relaxed);
        throw;
    }
}

void TCrossFade::Stop() {
    if (Transitioning() && FTransitionThread && !FTransitionThread.Ended()) FTransitionThread.Terminate();
}

void TCrossFade::WaitForEnd() const {
    if (FTransitionThread) FTransitionThread.WaitForEnd();
}

void TCrossFade::ShowLatest(const TFadeFrames& frames) {
    // Under the lock: a worker may be about to blend into the work frames.
    const std::lock_guard<std::mutex> lock(FLink.FShownLock);
    for (const TFadeMonitor& m : frames.Monitors)
        frames.Presenter.Present(frames.Window, m.Place, FLink.FShownPercent == 0 ? m.Current : m.Work);
}

void TCrossFade::FramesComposed() {
    const std::lock_guard<std::mutex> lock(FLink.FShownLock);
    FLink.FShownPercent = 0;
}

std::int32_t TCrossFade::ShownPercent() {
    const std::lock_guard<std::mutex> lock(FLink.FShownLock);
    return FLink.FShownPercent;
}

void TCrossFade::RestoreShownFrame(const TFadeFrames& frames, std::int32_t percent) {
    WaitForEnd();
    const std::lock_guard<std::mutex> lock(FLink.FShownLock);
    if (percent == 0)
        FLink.FShownPercent = 0;
    else
        BlendShownFrames(frames, FLink, percent);
}

void BlendBitmaps(TBitmap& dest, const TBitmap& source, std::int32_t percent) {
    if (dest.Empty()) return;
    // Bottom-up 32-bit rows without gaps: row h - 1 starts one run of w x h pixels.
    const int last = dest.Height() - 1;
    BlendPixels(dest.ScanLine(last), source.ScanLine(last), std::size_t(dest.Width()) * std::size_t(dest.Height()),
                BlendFactor(percent));
}
