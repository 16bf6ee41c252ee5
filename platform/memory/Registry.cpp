#include "platform/memory/Registry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/Registry.h"

namespace {

constexpr long kErrorFileNotFound = 2;
constexpr long kErrorAccessDenied = 5;
constexpr long kErrorMoreData = 234;

struct Value {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};
using Key = std::map<std::string, Value>;

std::mutex gMutex;
std::map<std::string, Key> gKeys;
std::set<std::string> gWriteRefused;

// A handle answers only what it was opened for, as the system's does.
class MemoryRegistryKey : public RegistryKey {
public:
    MemoryRegistryKey(std::string path, TRegistryAccess access) : FPath(std::move(path)), FAccess(access) {}

    long QueryValue(const std::string& name, std::uint32_t* type, void* buffer, std::uint32_t* size) const override {
        if (FAccess != TRegistryAccess::Read) return kErrorAccessDenied;
        std::lock_guard<std::mutex> lock(gMutex);
        const auto key = gKeys.find(FPath);
        if (key == gKeys.end()) return kErrorFileNotFound;
        const auto it = key->second.find(name);
        if (it == key->second.end()) return kErrorFileNotFound;
        const auto length = std::uint32_t(it->second.data.size());
        *type = it->second.type;
        const std::uint32_t room = *size;
        *size = length;
        if (!buffer) return 0;
        if (length > room) return kErrorMoreData;
        if (length) std::memcpy(buffer, it->second.data.data(), length);
        return 0;
    }

    long SetValue(const std::string& name, std::uint32_t type, const void* data, std::uint32_t size) override {
        if (FAccess != TRegistryAccess::Write) return kErrorAccessDenied;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        memory_registry::SetValue(FPath, name, type, {bytes, bytes + size});
        return 0;
    }

private:
    std::string FPath;
    TRegistryAccess FAccess;
};

}  // namespace

std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path, bool create, TRegistryAccess access) {
    std::lock_guard<std::mutex> lock(gMutex);
    if (access == TRegistryAccess::Write && gWriteRefused.count(path)) return nullptr;
    if (!gKeys.count(path)) {
        if (!create) return nullptr;
        gKeys[path];
    }
    return std::make_unique<MemoryRegistryKey>(path, access);
}

namespace memory_registry {

void Clear() {
    std::lock_guard<std::mutex> lock(gMutex);
    gKeys.clear();
    gWriteRefused.clear();
}

bool KeyExists(const std::string& path) {
    std::lock_guard<std::mutex> lock(gMutex);
    return gKeys.count(path) != 0;
}

void SetValue(const std::string& path, const std::string& name, std::uint32_t type, std::vector<std::uint8_t> data) {
    std::lock_guard<std::mutex> lock(gMutex);
    gKeys[path][name] = Value{type, std::move(data)};
}

void RefuseWriteAccess(const std::string& path) {
    std::lock_guard<std::mutex> lock(gMutex);
    gWriteRefused.insert(path);
}

}  // namespace memory_registry
