#pragma once
// Settings access under HKEY_CURRENT_USER, with the reading rules and error
// messages of the run-time library's registry class.
#include <cstdint>
#include <memory>
#include <string>

constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;

// One open key, bound per platform. Status codes are the system's (0 = success).
class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    // As RegQueryValueEx: with a null buffer only type and size are asked for;
    // a value longer than *size gives a non-zero status.
    virtual long QueryValue(const std::string& name, std::uint32_t* type, void* buffer,
                            std::uint32_t* size) const = 0;
    virtual long SetValue(const std::string& name, std::uint32_t type, const void* data,
                          std::uint32_t size) = 0;
};

// Opens (or with create, creates) a key below HKEY_CURRENT_USER with all
// access rights; null when that fails.
std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path, bool create);

class TRegistry {
public:
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey() { FCurrentKey.reset(); }
    bool ValueExists(const std::string& name) const;
    // The value when it is a REG_DWORD; "Failed to get data for '%s'" when it
    // cannot be read into four bytes, "Invalid data type for '%s'" otherwise.
    std::int32_t ReadInteger(const std::string& name) const;
    // Stores a REG_DWORD; "Failed to set data for '%s'" when the system refuses.
    void WriteInteger(const std::string& name, std::int32_t value);

private:
    std::unique_ptr<RegistryKey> FCurrentKey;
};
