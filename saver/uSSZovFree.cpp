#include "saver/uSSZovFree.h"

#include "platform/CommandLine.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/StrUtils.h"
#include "platform/System.h"
#include "saver/PhotographName.h"

namespace {

constexpr const char* kInstanceMarker = "VQ_Veridane01";
constexpr const char* kImageTimeValue = "Image time view";
constexpr const char* kViewTypeValue = "View Type";
constexpr const char* kLanguageValue = "Language";

}  // namespace

T_BaseScreenSaver::T_BaseScreenSaver() {
    FSystemDir = GetSystemDir();
    FMode = ParseCommandLine(FWnd);
}

TRunMode T_BaseScreenSaver::ParseCommandLine(std::int32_t& wnd) const {
    if (ParamCount() == 0) return rmSaver;

    std::string param = LowerCase(ParamStr(1));
    // "/" is stripped before "-": /-s becomes s, while -/s becomes /s.
    if (param.size() > 1 && param[0] == '/') param.erase(0, 1);
    if (param.size() > 1 && param[0] == '-') param.erase(0, 1);

    TRunMode mode;
    switch (param[0]) {
        case 'a': mode = rmChangePassword; break;
        case 'p':
        case 'l': mode = rmPreview; break;
        case 'c': mode = rmConfigure; break;
        default: mode = rmSaver; break;
    }

    std::string handleText;
    if (param.size() >= 3 && param[1] == ':') handleText = param.substr(2);
    else if (ParamCount() >= 2) handleText = ParamStr(2);
    else handleText = param;
    wnd = TryStrToInt(handleText).value_or(0);
    return mode;
}

std::string T_BaseScreenSaver::GetSystemDir() const {
    char buffer[260];
    const unsigned length = SystemDirectoryA(buffer, sizeof buffer);
    // A length beyond the buffer is the size the call would need: no text came.
    std::string dir = length < sizeof buffer ? std::string(buffer, length) : std::string();
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    return dir;
}

void T_BaseScreenSaver::CheckSingleInstance() const {
    if (CreateInstanceMarker(kInstanceMarker) == MarkerResult::AlreadyExists) Halt(0);
}

T_SSZovFree::T_SSZovFree() {
    LoadSettings();
    BuildImageNames();
    FCurrentImage = 0;
    FFadeStep = 5;
    FFadePercent = 5;
    FFadeDelay = 50;
    FTransitioning = false;
    FCurrentBitmap = std::make_unique<TBitmap>();
    FNextBitmap = std::make_unique<TBitmap>();
    FWorkBitmap = std::make_unique<TBitmap>();
}

T_SSZovFree::~T_SSZovFree() { WaitForTransitionEnd(); }

void T_SSZovFree::BuildImageNames() {
    for (int n = 1; n <= kImageCount; ++n)
        FImageNames[std::size_t(n)] = PhotographResourceName(n);
}

void T_SSZovFree::SetDefaults() {
    FImageTime = 10;
    FViewType = 2;
    FLanguage = 0;
}

void T_SSZovFree::LoadSettings() {
    TRegistry registry;
    if (!registry.OpenKey(kSettingsKey, false)) {
        SetDefaults();
        return;
    }
    // A value missing from an existing key leaves its field as it is (0 here).
    auto read = [&registry](const char* name, std::int32_t& field) {
        if (registry.ValueExists(name)) field = registry.ReadInteger(name);
    };
    read(kImageTimeValue, FImageTime);
    read(kViewTypeValue, FViewType);
    read(kLanguageValue, FLanguage);
}

void T_SSZovFree::SaveSettings() {
    TRegistry registry;
    if (!registry.OpenKey(kSettingsKey, true)) return;
    registry.WriteInteger(kImageTimeValue, FImageTime);
    registry.WriteInteger(kViewTypeValue, FViewType);
    registry.WriteInteger(kLanguageValue, FLanguage);
}
