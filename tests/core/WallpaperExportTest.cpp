// The wallpaper export's names and folder, and its order of work, on the
// native build's resources, files and desktop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "forms/Wallpaper.h"
#include "platform/BmpFile.h"
#include "platform/Exceptions.h"
#include "platform/StrUtils.h"
#include "platform/memory/Canvas.h"
#include "platform/memory/DesktopWallpaper.h"
#include "platform/memory/Registry.h"
#include "platform/memory/ResourceStream.h"
#include "platform/memory/System.h"
#include "saver/uSSZovFree.h"
#include "tests/support/SurfaceJpegEncoder.h"

namespace {

struct NameCase {
    int thumbnail;
    const char* file;
};

TEST(WallpaperFilePath, VdOneAndTheResourceNameInTheFolder) {
    const NameCase cases[] = {{1, "Vd1img01.bmp"}, {3, "Vd1img03.bmp"}, {9, "Vd1img09.bmp"}, {10, "Vd1img10.bmp"}};
    for (const NameCase& c : cases)
        EXPECT_EQ(WallpaperFilePath("C:\\Saver\\", c.thumbnail), std::string("C:\\Saver\\") + c.file) << c.thumbnail;
}

TEST(ExtractFilePath, KeepsEverythingUpToTheLastSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Program Files\\Veridane01\\Veridane01.scr", "C:\\Program Files\\Veridane01\\"},
        {"C:\\WINDOWS\\SYSTEM32\\VERIDA~1.SCR", "C:\\WINDOWS\\SYSTEM32\\"},
        {"\\\\server\\share\\Veridane01.scr", "\\\\server\\share\\"},
        {"C:Veridane01.scr", "C:"},
        {"/opt/saver/Veridane01.scr", "/opt/saver/"},
        {"C:\\folder\\", "C:\\folder\\"},
        {"Veridane01.scr", ""},
        {"", ""},
    };
    for (const auto& [name, folder] : cases) EXPECT_EQ(ExtractFilePath(name), folder) << name;
}

class WallpaperExportNative : public ::testing::Test {
protected:
    void SetUp() override {
        memory_registry::Clear();
        memory_desktop::ClearWallpaper();
        FFolder = std::filesystem::temp_directory_path() /
                  ("vd-wallpaper-" + std::to_string(getpid()));
        std::filesystem::remove_all(FFolder);
        std::filesystem::create_directories(FFolder);
        FModule.Add("img03", RT_RCDATA_ID,
                    surface_test::EncodeJpeg(40, 30, [](int x, int y) { return RgbColor(x * 6, y * 8, 90); }, 90,
                                             true));
        SetMainResourceModule(&FModule);
        memory_system::SetExeName((FFolder / "Veridane01.scr").string());
    }
    void TearDown() override {
        SetMainResourceModule(nullptr);
        memory_system::SetExeName("C:\\Program Files\\Veridane01\\Veridane01.scr");
        memory_desktop::ClearWallpaper();
        std::filesystem::remove_all(FFolder);
    }

    std::string Exported(const char* name) const { return (FFolder / name).string(); }

    std::filesystem::path FFolder;
    MemoryResourceModule FModule;
};

TEST_F(WallpaperExportNative, WritesTheWatermarkedFileBesideTheExecutableAndSetsIt) {
    T_SSZovFree engine;
    TextOutRecording recording;
    ExportWallpaper(engine, 3);

    const std::string path = Exported("Vd1img03.bmp");
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    TBitmap picture;
    picture.Allocate(40, 30, pf24bit);
    const auto headers = BmpHeaders(picture);
    ASSERT_EQ(file.size(), kBmpHeadersSize + 120u * 30u);
    EXPECT_TRUE(std::equal(headers.begin(), headers.end(), file.begin()));

    const auto calls = recording.Calls();
    ASSERT_EQ(calls.size(), 2u) << "the watermark's two copies";
    EXPECT_EQ(calls[0].Text, calls[1].Text);
    EXPECT_EQ(memory_desktop::Wallpaper(), path);
}

TEST_F(WallpaperExportNative, MissingPhotographRaisesAndNeitherWritesNorSets) {
    T_SSZovFree engine;
    try {
        ExportWallpaper(engine, 4);
        FAIL() << "exported a photograph that is not there";
    } catch (const EResNotFound& error) {
        EXPECT_STREQ(error.what(), "Resource img04 not found");
    }
    EXPECT_FALSE(std::filesystem::exists(Exported("Vd1img04.bmp")));
    EXPECT_EQ(memory_desktop::Wallpaper(), "");
}

}  // namespace
