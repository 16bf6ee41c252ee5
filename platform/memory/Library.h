#pragma once
// The native build's libraries: fakes that tests install under a path or a
// system file name, with a record of what was loaded and released.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace memory_library {

// The entries a fake library exports, by name.
struct Library {
    std::map<std::string, std::function<std::int32_t(WindowHandle)>> windowEntries;
    std::map<std::string, std::function<std::uint32_t(const std::string&, WindowHandle, std::uint32_t, std::uint32_t)>>
        passwordChangeEntries;
};

// Makes `library` loadable by LoadLibraryFile(path).
void InstallFile(const std::string& path, Library library);
// Makes `library` loadable by LoadSystemLibrary(fileName).
void InstallInSystemDirectory(const std::string& fileName, Library library);
// Forgets the installed libraries and the record.
void Clear();
// Every load asked for, in order, as "file:<path>" or "system:<file name>",
// whether it loaded or not.
std::vector<std::string> LoadAttempts();
// Libraries loaded and not yet released.
int LoadedCount();

}  // namespace memory_library
