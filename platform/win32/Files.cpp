#include "platform/Files.h"

#include "platform/win32/Win32.h"

namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace

std::FILE* CreateFileForWriting(const std::u16string& path) { return _wfopen(Wide(path), L"wb"); }

void ForceDirectories(const std::u16string& folder) {
    // Each folder from the top down; those that exist already refuse, harmlessly.
    for (std::size_t end = folder.find_first_of(u"\\/", 3); end != std::u16string::npos;
         end = folder.find_first_of(u"\\/", end + 1))
        CreateDirectoryW(Wide(folder.substr(0, end)), nullptr);
    CreateDirectoryW(Wide(folder), nullptr);
}
