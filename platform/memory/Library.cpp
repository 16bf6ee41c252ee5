#include "platform/memory/Library.h"

#include <memory>
#include <mutex>

#include "platform/Library.h"

namespace {

using memory_library::Library;

std::mutex gMutex;
std::map<std::string, std::shared_ptr<const Library>> gFiles;
std::map<std::string, std::shared_ptr<const Library>> gSystemFiles;
std::vector<std::string> gLoadAttempts;
int gLoadedCount = 0;

// Entries run outside the lock: they may call back or throw.
class MemoryLibrary : public PlatformLibrary {
public:
    explicit MemoryLibrary(std::shared_ptr<const Library> library) : FLibrary(std::move(library)) {}
    ~MemoryLibrary() override {
        std::lock_guard<std::mutex> lock(gMutex);
        --gLoadedCount;
    }

    std::optional<std::int32_t> CallWindowEntry(const std::string& name, WindowHandle window) override {
        const auto entry = FLibrary->windowEntries.find(name);
        if (entry == FLibrary->windowEntries.end()) return std::nullopt;
        return entry->second(window);
    }

    bool CallPasswordChangeEntry(const std::string& name, const std::string& passwordName, WindowHandle owner,
                                 std::uint32_t reserved1, std::uint32_t reserved2) override {
        const auto entry = FLibrary->passwordChangeEntries.find(name);
        if (entry == FLibrary->passwordChangeEntries.end()) return false;
        entry->second(passwordName, owner, reserved1, reserved2);
        return true;
    }

private:
    std::shared_ptr<const Library> FLibrary;
};

std::unique_ptr<PlatformLibrary> Load(const std::map<std::string, std::shared_ptr<const Library>>& files,
                                      const std::string& name, const std::string& attempt) {
    std::lock_guard<std::mutex> lock(gMutex);
    gLoadAttempts.push_back(attempt);
    const auto file = files.find(name);
    if (file == files.end()) return nullptr;
    ++gLoadedCount;
    return std::make_unique<MemoryLibrary>(file->second);
}

}  // namespace

std::unique_ptr<PlatformLibrary> LoadLibraryFile(const std::string& path) { return Load(gFiles, path, "file:" + path); }

std::unique_ptr<PlatformLibrary> LoadSystemLibrary(const std::string& fileName) {
    return Load(gSystemFiles, fileName, "system:" + fileName);
}

namespace memory_library {

void InstallFile(const std::string& path, Library library) {
    std::lock_guard<std::mutex> lock(gMutex);
    gFiles[path] = std::make_shared<const Library>(std::move(library));
}

void InstallInSystemDirectory(const std::string& fileName, Library library) {
    std::lock_guard<std::mutex> lock(gMutex);
    gSystemFiles[fileName] = std::make_shared<const Library>(std::move(library));
}

void Clear() {
    std::lock_guard<std::mutex> lock(gMutex);
    gFiles.clear();
    gSystemFiles.clear();
    gLoadAttempts.clear();
}

std::vector<std::string> LoadAttempts() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gLoadAttempts;
}

int LoadedCount() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gLoadedCount;
}

}  // namespace memory_library
