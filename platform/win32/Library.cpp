#include "platform/win32/Win32.h"

#include "platform/Library.h"

namespace {

using WindowEntry = BOOL(WINAPI*)(HWND);
using PasswordChangeEntry = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);

HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(window)); }

class Win32Library : public PlatformLibrary {
public:
    explicit Win32Library(HMODULE module) : FModule(module) {}
    ~Win32Library() override { FreeLibrary(FModule); }
    Win32Library(const Win32Library&) = delete;
    Win32Library& operator=(const Win32Library&) = delete;

    std::optional<std::int32_t> CallWindowEntry(const std::string& name, WindowHandle window) override {
        const auto entry = Entry<WindowEntry>(name);
        if (!entry) return std::nullopt;
        return std::int32_t(entry(ToHwnd(window)));
    }

    bool CallPasswordChangeEntry(const std::string& name, const std::string& passwordName, WindowHandle owner,
                                 std::uint32_t reserved1, std::uint32_t reserved2) override {
        const auto entry = Entry<PasswordChangeEntry>(name);
        if (!entry) return false;
        entry(passwordName.c_str(), ToHwnd(owner), reserved1, reserved2);
        return true;
    }

private:
    template <class Function>
    Function Entry(const std::string& name) const {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(FModule, name.c_str())));
    }

    HMODULE FModule;
};

std::unique_ptr<PlatformLibrary> Wrap(HMODULE module) {
    if (!module) return nullptr;
    return std::make_unique<Win32Library>(module);
}

}  // namespace

std::unique_ptr<PlatformLibrary> LoadLibraryFile(const std::string& path) {
    return Wrap(LoadLibraryA(path.c_str()));
}

// Systems without the restricted search (before Windows 8, or Windows 7
// without its update) refuse the flag with ERROR_INVALID_PARAMETER: then no
// library is loaded rather than one found by the default search order.
std::unique_ptr<PlatformLibrary> LoadSystemLibrary(const std::string& fileName) {
    return Wrap(LoadLibraryExA(fileName.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}
