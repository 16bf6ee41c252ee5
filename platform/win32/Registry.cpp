#include <windows.h>

#include "platform/Registry.h"

namespace {

class Win32RegistryKey : public RegistryKey {
public:
    explicit Win32RegistryKey(HKEY key) : FKey(key) {}
    ~Win32RegistryKey() override { RegCloseKey(FKey); }
    Win32RegistryKey(const Win32RegistryKey&) = delete;
    Win32RegistryKey& operator=(const Win32RegistryKey&) = delete;

    long QueryValue(const std::string& name, std::uint32_t* type, void* buffer,
                    std::uint32_t* size) const override {
        DWORD t = 0, s = *size;
        const LONG status = RegQueryValueExA(FKey, name.c_str(), nullptr, &t, static_cast<BYTE*>(buffer), &s);
        *type = t;
        *size = s;
        return status;
    }
    long SetValue(const std::string& name, std::uint32_t type, const void* data, std::uint32_t size) override {
        return RegSetValueExA(FKey, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    }

private:
    HKEY FKey;
};

}  // namespace

std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path, bool create) {
    HKEY key = nullptr;
    const LONG status =
        create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr)
               : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (status != ERROR_SUCCESS) return nullptr;
    return std::make_unique<Win32RegistryKey>(key);
}
