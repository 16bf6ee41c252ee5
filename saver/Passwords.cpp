// The saver's link to the system's screen-saver password: the check before
// the full-screen saver ends, and the dialog that changes the password.
#include <memory>
#include <optional>
#include <string>

#include "platform/Library.h"
#include "platform/Registry.h"
#include "saver/uSSZovFree.h"

namespace {

constexpr const char* kDesktopKey = "Control Panel\\Desktop";
constexpr const char* kUsePasswordValue = "ScreenSaveUsePassword";
constexpr const char* kPasswordLibrary = "PASSWORD.CPL";
constexpr const char* kVerifyEntry = "VerifyScreenSavePwd";
constexpr const char* kNetworkProviderLibrary = "MPR.DLL";
constexpr const char* kChangePasswordEntry = "PwdChangePasswordA";
constexpr const char* kScreenSaverPasswordName = "SCRSAVE";

// Without a known system directory the bare name is looked for there alone:
// the default search order would take a copy planted beside the executable
// or in the current folder.
std::unique_ptr<PlatformLibrary> LoadSystemComponent(const std::string& systemDir, const std::string& fileName) {
    return systemDir.empty() ? LoadSystemLibrary(fileName) : LoadLibraryFile(systemDir + fileName);
}

}  // namespace

// Only a setting that plainly says "no password" (missing, or a REG_DWORD 0)
// skips the system's check: a value of another type asks it, so that an odd
// value neither locks the user in nor lets anyone past the password.
bool T_BaseScreenSaver::VerifyPassword(WindowHandle wnd) const {
    TRegistry registry(TRegistryAccess::Read);
    if (!registry.OpenKey(kDesktopKey, false) || !registry.ValueExists(kUsePasswordValue)) return true;
    const std::optional<std::int32_t> usePassword = registry.TryReadInteger(kUsePasswordValue);
    if (usePassword && *usePassword == 0) return true;
    const auto library = LoadSystemComponent(FSystemDir, kPasswordLibrary);
    if (!library) return true;
    const auto answer = library->CallWindowEntry(kVerifyEntry, wnd);
    // Only the low byte of the returned BOOL counts.
    return !answer || (*answer & 0xFF) != 0;
}

void T_BaseScreenSaver::ChangePassword() const {
    const auto library = LoadSystemComponent(FSystemDir, kNetworkProviderLibrary);
    if (library) library->CallPasswordChangeEntry(kChangePasswordEntry, kScreenSaverPasswordName, FWnd, 0, 0);
}
