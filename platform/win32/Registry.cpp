#include "platform/Registry.h"

#include "platform/win32/Handles.h"

#include <utility>

namespace {

class Win32RegistryKey : public RegistryKey {
public:
    explicit Win32RegistryKey(win32::RegKey key) : FKey(std::move(key)) {}

    long QueryValue(const std::string& name, std::uint32_t* type, void* buffer, std::uint32_t* size) const override {
        DWORD t = 0, s = *size;
        const LONG status = FKey.QueryValue(name.c_str(), &t, buffer, &s);
        *type = t;
        *size = s;
        return status;
    }
    long SetValue(const std::string& name, std::uint32_t type, const void* data, std::uint32_t size) override {
        return FKey.SetValue(name.c_str(), type, data, size);
    }

private:
    win32::RegKey FKey;
};

}  // namespace

std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path, bool create, TRegistryAccess access) {
    win32::RegKey key;
    const REGSAM rights = access == TRegistryAccess::Read ? KEY_READ : KEY_WRITE;
    const LONG status = create ? key.Create(HKEY_CURRENT_USER, path.c_str(), rights)
                               : key.Open(HKEY_CURRENT_USER, path.c_str(), rights);
    if (status != ERROR_SUCCESS) return nullptr;
    return std::make_unique<Win32RegistryKey>(std::move(key));
}
