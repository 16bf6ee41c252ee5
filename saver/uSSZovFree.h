#pragma once
// The saver object: everything one presentation needs (run mode, window,
// settings, photograph names, frames and cross-fade state).
#include <array>
#include <cstdint>
#include <string>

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

// The saver object of one presentation: its settings, the photograph
// sequence, the frames composed for its window and their cross-fade. The
// frames are the main thread's but while a cross-fade worker runs, which
// reads them; composing waits for that worker's end.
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
    void PrepareWindow();
    void LoadImagePair(std::int32_t first, std::int32_t second);
    TRect CenteredRect(std::int32_t width, std::int32_t height) const;
    // The size that scales a width x height photograph proportionally.
    TFrameSize TargetSize(std::int32_t width, std::int32_t height) const;
    void DrawWatermark(TBitmap& bitmap) const;
    void ShowCurrentBitmap();
    // (0, 0, width, height) of the window as PrepareWindow measured it.
    const TRect& ScreenRect() const { return FScreenRect; }
    // The frames as the last composition or cross-fade left them.
    const TBitmap& CurrentBitmap() const { return FCurrentBitmap; }
    const TBitmap& NextBitmap() const { return FNextBitmap; }
    const TBitmap& WorkBitmap() const { return FWorkBitmap; }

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
    // Decodes the photograph and draws it into the frame by the view type.
    void ComposeFrame(TBitmap& frame, TResourceStream& stream, TJPEGImage& decoder);
    void FillBlack(TBitmap& frame);
    // Black over the frame but for covered (clipped to it), which the
    // photograph then fills; all of it when covered holds no pixel of it.
    void FillBlackAround(TBitmap& frame, const TRect& covered);

    TSettings FSettings;
    std::array<std::string, kImageCount + 1> FImageNames;  // 1-based: [1] .. [11]
    std::int32_t FCurrentImage = 0;
    TBitmap FCurrentBitmap;
    TBitmap FNextBitmap;
    TBitmap FWorkBitmap;
    TRect FScreenRect{};
    std::int32_t FScreenWidth = 0;
    std::int32_t FScreenHeight = 0;
    FramePresenter* FPresenter = &WindowPresenter();
    // Last: released first, it waits for its worker before the frames go.
    TCrossFade FCrossFade;
};
