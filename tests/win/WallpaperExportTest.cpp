// The dialog's wallpaper export on the photographs of the real
// Veridane01.scr, in process under Wine: the file it writes, the wallpaper
// setting that then names it, and the failures that stop it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "WallpaperTestSupport.h"
#include "forms/Wallpaper.h"
#include "platform/BmpFile.h"
#include "platform/Jpeg.h"
#include "platform/ResourceStream.h"
#include "platform/win32/ResourceStream.h"
#include "platform/win32/Win32.h"
#include "saver/uSSZovFree.h"

namespace {

using namespace wallpaper_test;

class WallpaperExport : public WallpaperFixture {
protected:
    static void SetUpTestSuite() { Scr = LoadLibraryExA(ScrPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE); }
    static void TearDownTestSuite() {
        if (Scr) FreeLibrary(Scr);
        Scr = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(Scr, nullptr) << "cannot load " << ScrPath();
        WallpaperFixture::SetUp();
    }

    // A photograph of the saver decoded at full size.
    void Decode(const char* name, TBitmap& picture) const {
        TResourceStream stream(Module, name);
        TJPEGImage jpeg;
        jpeg.LoadFromStream(stream);
        picture.Assign(jpeg);
    }

    static HMODULE Scr;
    const Win32ResourceModule Module{Scr};
    T_SSZovFree Engine;
};
HMODULE WallpaperExport::Scr = nullptr;

TEST_F(WallpaperExport, Thumbnail8WritesTheWatermarkedPhotographAndBecomesTheWallpaper) {
    ExportWallpaper(Module, Engine, 8, {Wide(Folder())});
    const std::string path = Folder() + "Vd1img08.bmp";
    EXPECT_EQ(FilesInFolder(), std::set<std::string>{"Vd1img08.bmp"});

    TBitmap expected;
    Decode("img08", expected);
    Engine.DrawWatermark(expected);
    ASSERT_EQ(expected.Width(), 1200);
    ASSERT_EQ(expected.Height(), 710);
    const std::size_t rowBytes = 3600;
    const std::vector<std::uint8_t> file = FileBytes(path);
    ASSERT_EQ(file.size(), kBmpHeadersSize + rowBytes * 710);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Get32(file, 18), 1200u);
    EXPECT_EQ(Get32(file, 22), 710u);  // positive: rows bottom-up
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(Get32(file, 30), 0u);  // uncompressed

    // Row r of the picture is file row 709 - r.
    auto fileRow = [&](int r) { return file.data() + kBmpHeadersSize + rowBytes * std::size_t(709 - r); };
    for (int r = 0; r < 710; ++r) ASSERT_EQ(std::memcmp(fileRow(r), expected.ScanLine(r), rowBytes), 0) << "row " << r;

    // The watermark is in the top-left corner and nowhere else.
    TBitmap plain;
    Decode("img08", plain);
    bool marked = false;
    for (int r = 0; r < 40 && !marked; ++r) marked = std::memcmp(fileRow(r), plain.ScanLine(r), 3 * 400) != 0;
    EXPECT_TRUE(marked) << "no watermark in the top-left corner";
    for (int r = 40; r < 710; ++r) ASSERT_EQ(std::memcmp(fileRow(r), plain.ScanLine(r), rowBytes), 0) << "row " << r;

    EXPECT_EQ(StoredWallpaper(), path);
    EXPECT_EQ(ReportedWallpaper(), path);
}

TEST_F(WallpaperExport, ExportingAgainOverwritesAndOtherExportsStay) {
    const std::string three = Folder() + "Vd1img03.bmp";
    ExportWallpaper(Module, Engine, 3, {Wide(Folder())});
    const auto size = std::filesystem::file_size(three);
    std::filesystem::resize_file(three, 10);
    ExportWallpaper(Module, Engine, 3, {Wide(Folder())});
    EXPECT_EQ(FilesInFolder(), std::set<std::string>{"Vd1img03.bmp"});
    EXPECT_EQ(std::filesystem::file_size(three), size);
    EXPECT_EQ(size, kBmpHeadersSize + 3600u * 900u);

    ExportWallpaper(Module, Engine, 5, {Wide(Folder())});
    EXPECT_EQ(FilesInFolder(), (std::set<std::string>{"Vd1img03.bmp", "Vd1img05.bmp"}));
    EXPECT_EQ(StoredWallpaper(), Folder() + "Vd1img05.bmp");
}

TEST_F(WallpaperExport, UnwritableFolderRaisesTheFileCreationErrorAndCreatesNothing) {
    // A folder whose path is a file: nothing can be created in it, even for
    // root, whom Wine lets write into read-only folders.
    const std::string blocker = Folder() + "blocker";
    std::ofstream(blocker).put('x');
    const std::string folder = blocker + "\\";
    const std::string path = folder + "Vd1img03.bmp";
    try {
        ExportWallpaper(Module, Engine, 3, {Wide(folder)});
        FAIL() << "exported into " << folder;
    } catch (const EFCreateError& error) {
        const std::string prefix = "Cannot create file \"" + path + "\". ";
        EXPECT_EQ(std::string(error.what()).substr(0, prefix.size()), prefix);
        EXPECT_GT(std::strlen(error.what()), prefix.size()) << "no reason given";
    }
    EXPECT_EQ(FilesInFolder(), std::set<std::string>{"blocker"});
    EXPECT_EQ(StoredWallpaper(), kSentinel);
}

TEST_F(WallpaperExport, PathLongerThanTheShellTakesIsAnErrorNotACutPath) {
    // Wine creates files at any path length; the shell's buffer holds 259 characters.
    std::string folder = Folder();
    while (folder.size() < 260) folder += std::string(60, 'd') + "\\";
    std::filesystem::create_directories(folder);
    EXPECT_THROW(ExportWallpaper(Module, Engine, 1, {Wide(folder)}), Exception);
    EXPECT_EQ(StoredWallpaper(), kSentinel);
}

TEST_F(WallpaperExport, ProgramFolderThatRefusesTheFileSendsItToTheUsersFolder) {
    const std::string blocker = Folder() + "blocker";
    std::ofstream(blocker).put('x');
    const std::u16string user = Wide(Folder()) + u"user\\Zentrova\\Veridane 01\\";
    const std::u16string written = ExportWallpaper(Module, Engine, 3, {Wide(blocker + "\\"), user});
    EXPECT_EQ(written, user + u"Vd1img03.bmp");
    EXPECT_TRUE(FileExistsW(written));
    EXPECT_EQ(FileBytes(Folder() + "user\\Zentrova\\Veridane 01\\Vd1img03.bmp").size(), kBmpHeadersSize + 3600u * 900u);
    EXPECT_EQ(FilesInFolder(), std::set<std::string>{"blocker"});
    EXPECT_EQ(StoredWallpaperW(), written);
}

TEST_F(WallpaperExport, FolderNamedOutsideTheAnsiCodePageExportsAndIsSetWhole) {
    // Cyrillic and Greek: none of it is in code page 1252.
    ASSERT_EQ(GetACP(), 1252u) << "the case wants a code page without these letters";
    const std::u16string folder = Wide(Folder()) + u"Заставка Ελλάδα\\";
    ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str()), nullptr));
    const std::u16string written = ExportWallpaper(Module, Engine, 5, {folder});
    EXPECT_EQ(written, folder + u"Vd1img05.bmp");
    EXPECT_TRUE(FileExistsW(written));
    EXPECT_EQ(StoredWallpaperW(), written);
}

}  // namespace
