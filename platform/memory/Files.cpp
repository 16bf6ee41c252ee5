// The native build's files: its file system takes UTF-8, and "/" for the "\"
// of the Windows paths that the doubles report.
#include "platform/Files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/Utf8.h"

namespace {

std::string NativePath(std::u16string path) {
    std::replace(path.begin(), path.end(), u'\\', u'/');
    return Utf16ToUtf8(path);
}

}  // namespace

std::FILE* CreateFileForWriting(const std::u16string& path) { return std::fopen(NativePath(path).c_str(), "wb"); }

void ForceDirectories(const std::u16string& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(NativePath(folder), ignored);
}
