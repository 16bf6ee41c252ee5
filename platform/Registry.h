#pragma once
// Settings access under HKEY_CURRENT_USER, with the reading rules and error
// messages of the run-time library's registry class.
#include <cstdint>
#include <memory>
#include <optional>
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
    virtual long QueryValue(const std::string& name, std::uint32_t* type, void* buffer, std::uint32_t* size) const = 0;
    virtual long SetValue(const std::string& name, std::uint32_t type, const void* data, std::uint32_t size) = 0;
};

// What a key is opened for: a key the user may read but not write opens
// for reading all the same.
enum class TRegistryAccess { Read, Write };

// Opens (or with create, creates) a key below HKEY_CURRENT_USER asking only
// for the given access; null when that fails.
std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path, bool create, TRegistryAccess access);

class TRegistry {
public:
    explicit TRegistry(TRegistryAccess access) : FAccess(access) {}

    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey() { FCurrentKey.reset(); }
    bool ValueExists(const std::string& name) const;
    // The value when it is a REG_DWORD; "Failed to get data for '%s'" when it
    // cannot be read into four bytes, "Invalid data type for '%s'" otherwise.
    std::int32_t ReadInteger(const std::string& name) const;
    // The value when it reads as a REG_DWORD, nothing otherwise (missing,
    // another type, longer than four bytes); never raises.
    std::optional<std::int32_t> TryReadInteger(const std::string& name) const;
    // Stores a REG_DWORD; "Failed to set data for '%s'" when the system refuses.
    void WriteInteger(const std::string& name, std::int32_t value);

private:
    // The system's status of reading the value into four bytes, and its type.
    long QueryInteger(const std::string& name, std::int32_t& value, std::uint32_t& type) const;

    TRegistryAccess FAccess;
    std::unique_ptr<RegistryKey> FCurrentKey;
};
