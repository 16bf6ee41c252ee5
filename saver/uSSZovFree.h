#pragma once
// The saver object: everything one presentation needs (run mode, window,
// settings, photograph names, frames and cross-fade state).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "saver/FramePresenter.h"

class TJPEGImage;
class TResourceStream;
class T_SSZovFree;

// The worker of one cross-fade: shows the twenty blended frames of its saver
// object and frees itself when it ends. It does not own the saver object.
class T_DoTransitionThread : public TThread {
public:
    // Suspended, normal priority, freeing itself when it ends.
    explicit T_DoTransitionThread(T_SSZovFree& engine);
    // A new worker for the saver object, started; the link is taken before
    // the start, as a started worker may end and free itself at any moment.
    static TThreadLink Start(T_SSZovFree& engine);

protected:
    void Execute() override;

private:
    T_SSZovFree* FEngine;
};

// A photograph's size in a frame.
struct TFrameSize {
    std::int32_t Width;
    std::int32_t Height;
    bool operator==(const TFrameSize& other) const {
        return Width == other.Width && Height == other.Height;
    }
};

// The job of this process, as the first parameter of the command line names it.
enum TRunMode : std::uint8_t {
    rmChangePassword = 0,
    rmPreview = 1,
    rmConfigure = 2,
    rmSaver = 3,  // also without any parameter
};

// What any screen saver of this design needs: the command line, the system
// directory, the single-instance check, the screen-saver password.
class T_BaseScreenSaver {
public:
    T_BaseScreenSaver();
    virtual ~T_BaseScreenSaver() = default;

    // Run mode from the first parameter; the window handle through `wnd`,
    // untouched without parameters.
    TRunMode ParseCommandLine(std::int32_t& wnd) const;
    // The system directory ending in one backslash, or empty.
    std::string GetSystemDir() const;
    // Returns only when no other saver process holds the marker; otherwise Halt(0).
    void CheckSingleInstance() const;
    // True when the saver may end: where the user's settings enable the
    // screen-saver password, the system's check (its dialog owned by wnd) decides.
    bool VerifyPassword(WindowHandle wnd) const;
    // Opens the system's dialog for changing the screen-saver password, owned by FWnd.
    void ChangePassword() const;

    TRunMode FMode = rmChangePassword;
    std::int32_t FWnd = 0;
    std::string FSystemDir;
};

class T_SSZovFree : public T_BaseScreenSaver {
public:
    static constexpr int kImageCount = 11;
    static constexpr const char* kSettingsKey = "Software\\Zentrova\\VQ_Veridane01";

    T_SSZovFree();
    // Waits until the cross-fade worker, if any, has ended: it may still be
    // in its last frame after StopTransition.
    ~T_SSZovFree() override;

    void SetDefaults();
    void LoadSettings();
    void SaveSettings();

    // Sequence: composes the next pair, then makes its first photograph current.
    void AdvanceImage();
    // The resource name of a photograph number; outside 1..11, photograph 1's.
    const std::string& ImageName(std::int32_t number) const;

    // Frame composition.
    void SetWindow(WindowHandle wnd);
    void PrepareWindow();
    void LoadImagePair(std::int32_t first, std::int32_t second);
    TRect CenteredRect(std::int32_t width, std::int32_t height) const;
    // The size that scales a width x height photograph proportionally.
    TFrameSize TargetSize(std::int32_t width, std::int32_t height) const;
    void DrawWatermark(TBitmap& bitmap);
    void ShowCurrentBitmap();

    // Cross-fade.
    void StartTransition();
    void StopTransition();
    void BlendBitmaps(TBitmap& dest, const TBitmap& source, std::int32_t percent);
    void ShowWorkBitmap();
    // Returns once the latest worker has ended (at once when there is none).
    void WaitForTransitionEnd() const;

    // Preview: draws the show into the host's window FWnd until it is hidden
    // or gone; a handle that names no window ends it at once.
    void RunPreview();

    // Where frames go; the window binding unless a test sets another before
    // anything is shown.
    void SetPresenter(FramePresenter& presenter) { FPresenter = &presenter; }

    std::int32_t FImageTime = 0;
    std::int32_t FViewType = 0;
    std::int32_t FLanguage = 0;
    std::array<std::string, kImageCount + 1> FImageNames;  // 1-based: [1] .. [11]
    std::int32_t FCurrentImage = 0;
    std::unique_ptr<TBitmap> FCurrentBitmap;
    std::unique_ptr<TBitmap> FNextBitmap;
    std::unique_ptr<TBitmap> FWorkBitmap;
    TRect FScreenRect{};
    std::int32_t FScreenWidth = 0;
    std::int32_t FScreenHeight = 0;
    std::int32_t FFadeStep = 0;
    std::int32_t FFadePercent = 0;
    TThreadLink FTransitionThread;
    std::int32_t FFadeDelay = 0;
    // Written by the main thread and the worker: the worker's final false is
    // a release store, after its last use of the frames; tests acquire.
    std::atomic<bool> FTransitioning{false};

private:
    friend class T_DoTransitionThread;

    void BuildImageNames();
    // Decodes the photograph and draws it into the frame by FViewType.
    void ComposeFrame(TBitmap& frame, TResourceStream& stream, TJPEGImage& decoder);
    void FillBlack(TBitmap& frame);
    // Black over the frame but for covered (clipped to it), which the
    // photograph then fills; all of it when covered holds no pixel of it.
    void FillBlackAround(TBitmap& frame, const TRect& covered);
    // Steps 1 and 2 of a worker's frame in one pass: FWorkBitmap := FCurrentBitmap
    // blended toward FNextBitmap by percent, byte for byte as Assign then BlendBitmaps.
    void BlendWorkFrame(std::int32_t percent);

    FramePresenter* FPresenter = &WindowPresenter();
};
