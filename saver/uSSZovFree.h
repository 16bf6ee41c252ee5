#pragma once
// The saver object: everything one presentation needs (run mode, window,
// settings, photograph names, frames and cross-fade state).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/Window.h"
#include "saver/CrossFade.h"
#include "saver/FramePresenter.h"
#include "saver/Settings.h"

class TJPEGImage;
class TResourceStream;

// A photograph's size in a frame.
struct TFrameSize {
    std::int32_t Width;
    std::int32_t Height;
    bool operator==(const TFrameSize& other) const { return Width == other.Width && Height == other.Height; }
};

// One monitor's share of the window: where in it (client coordinates) its
// frames go, and the three frames composed for its size.
struct TMonitorFrames {
    TRect Place;
    TBitmap Current;
    TBitmap Next;
    TBitmap Work;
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

// The saver object of one presentation: its settings, the photograph
// sequence, the frames composed for its window (one set per monitor that the
// window covers) and their cross-fade. The frames are the main thread's but
// while a cross-fade worker runs, which reads them; composing waits for that
// worker's end.
class T_SSZovFree : public T_BaseScreenSaver {
public:
    static constexpr int kImageCount = 11;
    static constexpr const char* kSettingsKey = TSettings::kSettingsKey;

    T_SSZovFree();
    // Waits until the cross-fade worker, if any, has ended: it may still be
    // in its last frame after StopTransition.
    ~T_SSZovFree() override;

    // Settings, read at construction; the dialog's edits and the preview's
    // fitting go through SetSettings, and only SaveSettings stores them.
    const TSettings& Settings() const { return FSettings; }
    void SetSettings(const TSettings& settings) { FSettings = settings; }
    void SaveSettings() const { FSettings.Save(); }

    // Sequence: composes the next pair, then makes its first photograph current.
    void AdvanceImage();
    // The photograph the last advance made current; 0 before the first.
    std::int32_t CurrentImage() const { return FCurrentImage; }
    // The resource name of a photograph number; outside 1..11, photograph 1's.
    const std::string& ImageName(std::int32_t number) const;

    // Frame composition.
    void SetWindow(WindowHandle wnd);
    // The monitors, in screen coordinates and the primary first, that the
    // window covers: PrepareWindow gives each frames of its own size at its
    // place in the window. None (as at the start): the whole window is one.
    void SetMonitors(std::vector<TRect> monitors) { FMonitors = std::move(monitors); }
    void PrepareWindow();
    void LoadImagePair(std::int32_t first, std::int32_t second);
    TRect CenteredRect(std::int32_t width, std::int32_t height) const;
    // The size that scales a width x height photograph proportionally.
    TFrameSize TargetSize(std::int32_t width, std::int32_t height) const;
    void DrawWatermark(TBitmap& bitmap) const;
    void ShowCurrentBitmap();
    // What the window showed last, on every monitor: the current frames, or
    // the cross-fade's latest frame (also while its worker runs).
    void ShowLatestFrame();
    // The monitors are now these (see SetMonitors): once the worker, if any,
    // has ended, the window is measured again, the pair on show is composed
    // anew at the new sizes, and what showed is shown again.
    void FollowMonitors(std::vector<TRect> monitors);
    // (0, 0, width, height) of the first monitor's frames (the window's, when
    // it is one) as PrepareWindow measured it.
    const TRect& ScreenRect() const { return FScreenRect; }
    // The first monitor's frames as the last composition or cross-fade left them.
    const TBitmap& CurrentBitmap() const { return FFrames.front()->Current; }
    const TBitmap& NextBitmap() const { return FFrames.front()->Next; }
    const TBitmap& WorkBitmap() const { return FFrames.front()->Work; }
    // Every monitor's frames, the first monitor's first.
    std::size_t MonitorCount() const { return FFrames.size(); }
    const TMonitorFrames& Monitor(std::size_t index) const { return *FFrames.at(index); }

    // Cross-fade of the composed pair into the window.
    void StartTransition();
    void StopTransition() { FCrossFade.Stop(); }
    // True while a cross-fade runs, and for good after a stopped one.
    bool Transitioning() const { return FCrossFade.Transitioning(); }
    std::int32_t FadePercent() const { return FCrossFade.FadePercent(); }
    void SetFadeDelay(std::int32_t milliseconds) { FCrossFade.SetFadeDelay(milliseconds); }
    // Returns once the latest worker has ended (at once when there is none).
    void WaitForTransitionEnd() const { FCrossFade.WaitForEnd(); }

    // Preview: draws the show into the host's window FWnd until it is hidden
    // or gone; a handle that names no window ends it at once.
    void RunPreview();

    // Where frames go; the window binding unless a test sets another before
    // anything is shown.
    void SetPresenter(FramePresenter& presenter) { FPresenter = &presenter; }

private:
    void BuildImageNames();
    // Decodes the photograph and draws it into that frame of every monitor.
    void ComposePhotograph(TBitmap TMonitorFrames::*frame, TResourceStream& stream, TJPEGImage& decoder);
    // Draws the decoded photograph into a frame of that size by the view type.
    void DrawPhotograph(TBitmap& frame, TFrameSize size, TJPEGImage& decoder) const;
    TFadeFrames FadeFrames();

    TSettings FSettings;
    std::array<std::string, kImageCount + 1> FImageNames;  // 1-based: [1] .. [11]
    std::int32_t FCurrentImage = 0;
    // The pair that the last composition made; 0, 0 before the first.
    std::int32_t FPairFirst = 0;
    std::int32_t FPairSecond = 0;
    std::vector<TRect> FMonitors;
    // Never empty: one set of frames per monitor, or one for the whole window.
    std::vector<std::unique_ptr<TMonitorFrames>> FFrames;
    TRect FScreenRect{};
    std::int32_t FScreenWidth = 0;
    std::int32_t FScreenHeight = 0;
    FramePresenter* FPresenter = &WindowPresenter();
    // Last: released first, it waits for its worker before the frames go.
    TCrossFade FCrossFade;
};
