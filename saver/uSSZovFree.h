#pragma once
// The saver object: everything one presentation needs (run mode, window,
// settings, photograph names, frames and cross-fade state).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// The job of this process, as the first parameter of the command line names it.
enum TRunMode : std::uint8_t {
    rmChangePassword = 0,
    rmPreview = 1,
    rmConfigure = 2,
    rmSaver = 3,  // also without any parameter
};

// What any screen saver of this design needs: the command line, the system
// directory, the single-instance check.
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

    TRunMode FMode = rmChangePassword;
    std::int32_t FWnd = 0;
    std::string FSystemDir;
};

class T_SSZovFree : public T_BaseScreenSaver {
public:
    static constexpr int kImageCount = 11;
    static constexpr const char* kSettingsKey = "Software\\Zentrova\\VQ_Veridane01";

    T_SSZovFree();
    ~T_SSZovFree() override;

    void SetDefaults();
    void LoadSettings();
    void SaveSettings();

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
    std::int32_t FFadeDelay = 0;
    bool FTransitioning = false;

private:
    void BuildImageNames();
};
