#pragma once
// System libraries loaded for the length of one call, bound per platform
// (platform/win32 loads DLLs, platform/memory serves the native tests).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Window.h"

// One loaded library; destroying the object releases it (FreeLibrary).
class PlatformLibrary {
public:
    virtual ~PlatformLibrary() = default;
    // Calls the entry `name` as BOOL WINAPI (HWND) and gives its whole result;
    // nothing when the library has no such entry.
    virtual std::optional<std::int32_t> CallWindowEntry(const std::string& name, WindowHandle window) = 0;
    // Calls the entry `name` as DWORD WINAPI (LPCSTR, HWND, DWORD, DWORD),
    // dropping its result; false when the library has no such entry.
    virtual bool CallPasswordChangeEntry(const std::string& name, const std::string& passwordName, WindowHandle owner,
                                         std::uint32_t reserved1, std::uint32_t reserved2) = 0;
};

// Loads the library file at `path` (LoadLibraryA); null when it cannot be loaded.
std::unique_ptr<PlatformLibrary> LoadLibraryFile(const std::string& path);
// Loads `fileName` from the system directory and nowhere else, never through
// the default search order (executable's folder, current folder, PATH); null
// when it is not there or the system cannot restrict the search.
std::unique_ptr<PlatformLibrary> LoadSystemLibrary(const std::string& fileName);
