#include "platform/win32/Win32.h"

#include <utility>

#include "platform/Library.h"
#include "platform/win32/Handles.h"

namespace {

using WindowEntry = BOOL(WINAPI*)(HWND);
using PasswordChangeEntry = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);

HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(window)); }

class Win32Library : public PlatformLibrary {
public:
    explicit Win32Library(win32::Library library) : FLibrary(std::move(library)) {}

    std::optional<std::int32_t> CallWindowEntry(const std::string& name, WindowHandle window) override {
        const auto entry = FLibrary.Export<WindowEntry>(name.c_str());
        if (!entry) return std::nullopt;
        return std::int32_t(entry(ToHwnd(window)));
    }

    bool CallPasswordChangeEntry(const std::string& name, const std::string& passwordName, WindowHandle owner,
                                 std::uint32_t reserved1, std::uint32_t reserved2) override {
        const auto entry = FLibrary.Export<PasswordChangeEntry>(name.c_str());
        if (!entry) return false;
        entry(passwordName.c_str(), ToHwnd(owner), reserved1, reserved2);
        return true;
    }

private:
    win32::Library FLibrary;
};

std::unique_ptr<PlatformLibrary> Load(const std::string& path, DWORD flags) {
    win32::Library library(path.c_str(), flags);
    if (!library) return nullptr;
    return std::make_unique<Win32Library>(std::move(library));
}

}  // namespace

std::unique_ptr<PlatformLibrary> LoadLibraryFile(const std::string& path) { return Load(path, 0); }

// Systems without the restricted search (before Windows 8, or Windows 7
// without its update) refuse the flag with ERROR_INVALID_PARAMETER: then no
// library is loaded rather than one found by the default search order.
std::unique_ptr<PlatformLibrary> LoadSystemLibrary(const std::string& fileName) {
    return Load(fileName, LOAD_LIBRARY_SEARCH_SYSTEM32);
}
