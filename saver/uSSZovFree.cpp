#include "saver/uSSZovFree.h"

#include "platform/CommandLine.h"
#include "platform/Exceptions.h"
#include "platform/StrUtils.h"
#include "platform/System.h"
#include "saver/PhotographName.h"

namespace {

constexpr const char* kInstanceMarker = "VQ_Veridane01";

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
    if (param.size() >= 3 && param[1] == ':')
        handleText = param.substr(2);
    else if (ParamCount() >= 2)
        handleText = ParamStr(2);
    else
        handleText = param;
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

T_SSZovFree::T_SSZovFree() : FSettings(TSettings::Load()) {
    FFrames.push_back(std::make_unique<TMonitorFrames>());
    BuildImageNames();
}

// The cross-fade, the last member, waits for its worker as it goes.
T_SSZovFree::~T_SSZovFree() = default;

void T_SSZovFree::BuildImageNames() {
    for (int n = 1; n <= kImageCount; ++n) FImageNames[std::size_t(n)] = PhotographResourceName(n);
}
