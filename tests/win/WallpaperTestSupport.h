#pragma once
// What the wallpaper tests share: a COM apartment, a scratch folder that is
// removed afterwards, and the user's wallpaper setting, set to a sentinel
// before each test and given back afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/win32/Handles.h"

namespace wallpaper_test {

// COM for the test's thread, as the application enters it.
class Apartment : public win32::ComApartment {
public:
    Apartment() { Enter(COINIT_APARTMENTTHREADED); }
};

// An ANSI path as the wide calls take it.
inline std::u16string Wide(const std::string& ansi) {
    std::u16string wide(ansi.size(), u'\0');
    wide.resize(std::size_t(MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()),
                                                reinterpret_cast<wchar_t*>(&wide[0]), int(wide.size()))));
    return wide;
}

inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The little-endian 32-bit number at `at`.
inline std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// HKCU\Control Panel\Desktop\Wallpaper as stored.
inline std::string StoredWallpaper() {
    char value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "Wallpaper", RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return "<none>";
    return value;
}

// The same, read in UTF-16.
inline std::u16string StoredWallpaperW() {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"Wallpaper", RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return u"<none>";
    return reinterpret_cast<const char16_t*>(value);
}

// Whether a file (not a folder) of that UTF-16 path exists.
inline bool FileExistsW(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str()));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// What the system answers for the wallpaper now.
inline std::string ReportedWallpaper() {
    wchar_t value[MAX_PATH] = {};
    SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, value, 0);
    char ansi[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, value, -1, ansi, sizeof ansi, nullptr, nullptr);
    return ansi;
}

inline void StoreWallpaper(const std::string& path) {
    std::wstring wide(path.begin(), path.end());
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, &wide[0], SPIF_UPDATEINIFILE);
}

// Deletes the folder (ending in a backslash) with everything in it. The
// "\\?\" form of the wide calls takes paths of any length.
inline void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(folder + name + L"\\");
            else
                DeleteFileW((folder + name).c_str());
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}
inline void RemoveTree(const std::string& folder) {
    RemoveTree(L"\\\\?\\" + std::wstring(folder.begin(), folder.end()));
}

class WallpaperFixture : public ::testing::Test {
protected:
    // No file of this name exists; Wine's system parameter stores it all the same.
    static constexpr const char* kSentinel = "C:\\vd-sentinel-wallpaper.bmp";

    void SetUp() override {
        FPrevious = StoredWallpaper();
        StoreWallpaper(kSentinel);
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        FFolder = std::string(temp) + "vd-wallpaper-" + std::to_string(GetCurrentProcessId()) + "\\";
        RemoveTree(FFolder);
        ASSERT_TRUE(std::filesystem::create_directories(FFolder)) << FFolder;
    }
    void TearDown() override {
        RemoveTree(FFolder);
        EXPECT_FALSE(std::filesystem::exists(FFolder)) << "left behind: " << FFolder;
        StoreWallpaper(FPrevious == "<none>" ? "" : FPrevious);
    }

    // The scratch folder, ending in a backslash.
    const std::string& Folder() const { return FFolder; }

    // A 4 x 4 bitmap file in the scratch folder; gives its path.
    std::string WriteSmallBitmap(const std::string& name) const {
        TBitmap bitmap;
        bitmap.SetSize(4, 4);
        const std::string path = FFolder + name;
        bitmap.SaveToFile(path);
        return path;
    }

    // The names of the files directly in the scratch folder.
    std::set<std::string> FilesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FFolder))
            if (entry.is_regular_file()) names.insert(entry.path().filename().string());
        return names;
    }

private:
    Apartment FApartment;
    std::string FPrevious;
    std::string FFolder;
};

}  // namespace wallpaper_test
