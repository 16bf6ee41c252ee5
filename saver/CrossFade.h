#pragma once
// The cross-fade: a worker thread shows twenty frames blended from the
// current frame toward the next one, pausing after each.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "saver/FramePresenter.h"

class TBitmap;

// One monitor's frames as a worker is lent them: the two composed frames,
// which it only reads, the work frame, which it writes under the link's
// lock, and the frames' place in the window (client coordinates).
struct TFadeMonitor {
    const TBitmap& Current;
    const TBitmap& Next;
    TBitmap& Work;
    TRect Place;
};

// What a worker is lent for its run: every monitor's frames and where it
// shows them. The lender changes none of them until the worker has ended.
struct TFadeFrames {
    std::vector<TFadeMonitor> Monitors;
    FramePresenter& Presenter;
    WindowHandle Window;
};

// What a worker and the main thread both touch while it runs.
struct TFadeLink {
    // True from the start until the pause after the last frame. The worker's
    // final false is a release store after its last use of the frames; the
    // main thread reads it with acquire.
    std::atomic<bool> FTransitioning{false};
    // The share, in percent, of the next frame in the frame about to be shown.
    std::atomic<std::int32_t> FFadePercent{0};
    // Held while the work frames are written, and by a paint while it copies
    // them: the worker blends under it, a paint shows them under it.
    std::mutex FShownLock;
    // What the window shows: 0 the current frames, otherwise the work frames
    // blended at this percent. Guarded by FShownLock.
    std::int32_t FShownPercent = 0;
};

// One frame of the cross-fade on every monitor: each work frame blended from
// its pair by percent and made the shown frame under the link's lock, then
// each copied to its place in the window (outside the lock: only this thread
// writes the work frames).
void ShowFadeFrame(const TFadeFrames& frames, TFadeLink& link, std::int32_t percent);

// The worker of one cross-fade; it frees itself when it ends.
class T_DoTransitionThread : public TThread {
public:
    // A new worker, started; the returned link is taken before the start, as
    // a started worker may end and free itself at any moment.
    static TThreadLink Start(const TFadeFrames& frames, TFadeLink& link, std::int32_t step, std::int32_t delay);

protected:
    void Execute() override;

private:
    // Suspended, normal priority, freeing itself when it ends.
    T_DoTransitionThread(const TFadeFrames& frames, TFadeLink& link, std::int32_t step, std::int32_t delay);

    const TFadeFrames FFrames;
    TFadeLink& FLink;
    const std::int32_t FFadeStep;
    const std::int32_t FFadeDelay;
};

// One saver object's cross-fades, at most one worker at a time. Its release
// waits for the worker, which so never outlives the link it writes nor,
// when the lender of the frames owns this object, the frames.
class TCrossFade {
public:
    static constexpr std::int32_t kFadeStep = 5;
    static constexpr std::int32_t kFadeDelayMs = 50;

    TCrossFade() = default;
    ~TCrossFade() { WaitForEnd(); }
    TCrossFade(const TCrossFade&) = delete;
    TCrossFade& operator=(const TCrossFade&) = delete;

    // Marks the cross-fade as running and starts its worker over the frames;
    // returns at once. A worker that cannot be created leaves it idle and
    // raises "Thread creation error: %s".
    void Start(const TFadeFrames& frames);
    // Asks a running worker to end after the frame it is in; does not wait.
    void Stop();
    // Returns once the latest worker has ended (at once when there is none).
    void WaitForEnd() const;

    // Shows on every monitor what the window last showed: the current frames,
    // or the work frames of the latest cross-fade frame, also while a worker
    // runs (whose next blend waits meanwhile).
    void ShowLatest(const TFadeFrames& frames);
    // The frames were composed anew: the current ones are what shows.
    void FramesComposed();
    // The percent of the frame shown last, 0 for the current frames; read
    // once the worker has ended.
    std::int32_t ShownPercent();
    // Once the worker has ended: the work frames blended anew at percent (the
    // frame shown last before the frames were composed at another size) and
    // made what shows; 0 leaves the current frames. Shows nothing.
    void RestoreShownFrame(const TFadeFrames& frames, std::int32_t percent);

    bool Transitioning() const { return FLink.FTransitioning.load(std::memory_order_acquire); }
    // Read once the worker has ended; while one runs it is the worker's.
    std::int32_t FadePercent() const { return FLink.FFadePercent.load(std::memory_order_relaxed); }
    std::int32_t FadeStep() const { return FFadeStep; }
    std::int32_t FadeDelay() const { return FFadeDelay; }
    // The pause after each frame, for runs that need not last a second;
    // taken by the next worker that starts.
    void SetFadeDelay(std::int32_t milliseconds) { FFadeDelay = milliseconds; }

private:
    const std::int32_t FFadeStep = kFadeStep;
    std::int32_t FFadeDelay = kFadeDelayMs;
    TFadeLink FLink{{false}, {kFadeStep}, {}, 0};
    TThreadLink FTransitionThread;
};

// Moves every pixel of dest toward the pixel of source at the same place by
// percent (0 to 100), in place, in the three colour bytes; the fourth stays.
void BlendBitmaps(TBitmap& dest, const TBitmap& source, std::int32_t percent);
