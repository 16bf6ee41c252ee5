#include "platform/Registry.h"

#include "platform/Exceptions.h"

namespace {

constexpr long kErrorInvalidHandle = 6;

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

}  // namespace

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    FCurrentKey = OpenCurrentUserKey(key, canCreate, FAccess);
    return FCurrentKey != nullptr;
}

bool TRegistry::ValueExists(const std::string& name) const {
    std::uint32_t type = 0, size = 0;
    return FCurrentKey && FCurrentKey->QueryValue(name, &type, nullptr, &size) == 0;
}

long TRegistry::QueryInteger(const std::string& name, std::int32_t& value, std::uint32_t& type) const {
    std::uint32_t size = sizeof value;
    return FCurrentKey ? FCurrentKey->QueryValue(name, &type, &value, &size) : kErrorInvalidHandle;
}

std::int32_t TRegistry::ReadInteger(const std::string& name) const {
    std::int32_t value = 0;
    std::uint32_t type = 0;
    if (QueryInteger(name, value, type) != 0) throw ERegistryException("Failed to get data for " + Quoted(name));
    if (type != kRegDword) throw ERegistryException("Invalid data type for " + Quoted(name));
    return value;
}

std::optional<std::int32_t> TRegistry::TryReadInteger(const std::string& name) const {
    std::int32_t value = 0;
    std::uint32_t type = 0;
    if (QueryInteger(name, value, type) != 0 || type != kRegDword) return std::nullopt;
    return value;
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
    if (!FCurrentKey || FCurrentKey->SetValue(name, kRegDword, &value, sizeof value) != 0)
        throw ERegistryException("Failed to set data for " + Quoted(name));
}
