// The wallpaper export's names and folders, the choice between them, and
// its order of work, on the native build's resources, files and desktop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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
    const char16_t* file;
};

TEST(WallpaperFilePath, VdOneAndTheResourceNameInTheFolder) {
    const NameCase cases[] = {{1, u"Vd1img01.bmp"}, {3, u"Vd1img03.bmp"}, {9, u"Vd1img09.bmp"}, {10, u"Vd1img10.bmp"}};
    for (const NameCase& c : cases)
        EXPECT_EQ(WallpaperFilePath(u"C:\\Saver\\", c.thumbnail), std::u16string(u"C:\\Saver\\") + c.file)
            << c.thumbnail;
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
        FFolder = std::filesystem::temp_directory_path() / ("vd-wallpaper-" + std::to_string(getpid()));
        std::filesystem::remove_all(FFolder);
        std::filesystem::create_directories(FFolder);
        FModule.Add("img03", RT_RCDATA_ID,
                    surface_test::EncodeJpeg(
                        40, 30, [](int x, int y) { return RgbColor(x * 6, y * 8, 90); }, 90, true));
        SetMainResourceModule(&FModule);
        memory_system::SetExeName((FFolder / "Veridane01.scr").string());
    }
    void TearDown() override {
        SetMainResourceModule(nullptr);
        memory_system::SetExeName("C:\\Program Files\\Veridane01\\Veridane01.scr");
        memory_system::SetLocalAppDataFolder("");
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

struct FoldersCase {
    const char* exe;
    const char* localAppData;
    const char16_t* program;
    const char16_t* user;
};

TEST_F(WallpaperExportNative, FoldersAreBesideTheExecutableThenTheMakersInLocalAppData) {
    const FoldersCase cases[] = {
        {"C:\\WINDOWS\\system32\\Veridane01.scr", "C:\\Users\\ana\\AppData\\Local", u"C:\\WINDOWS\\system32\\",
         u"C:\\Users\\ana\\AppData\\Local\\Zentrova\\Veridane 01\\"},
        {"D:\\Заставки\\Veridane01.scr", "C:\\Users\\Ελένη\\AppData\\Local", u"D:\\Заставки\\",
         u"C:\\Users\\Ελένη\\AppData\\Local\\Zentrova\\Veridane 01\\"},
        {"C:\\Saver\\Veridane01.scr", "", u"C:\\Saver\\", u""},
    };
    for (const FoldersCase& c : cases) {
        memory_system::SetExeName(c.exe);
        memory_system::SetLocalAppDataFolder(c.localAppData);
        const WallpaperFolders folders = ProgramWallpaperFolders();
        EXPECT_EQ(folders.Program, c.program) << c.exe;
        EXPECT_EQ(folders.User, c.user) << c.exe;
    }
}

// Where the export lands as the program's folder and the user's take files
// or not; a "blocker" is a file standing where a folder is expected, which
// refuses files even to root.
struct ChoiceCase {
    const char* name;
    const char* programFolder;  // below the scratch folder
    const char* localAppData;   // below the scratch folder; null: the system names none
    const char* written;        // below the scratch folder; null: nothing written, the creation error
    const char* refused;        // the file the creation error names
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class WallpaperFolderChoice : public WallpaperExportNative, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(WallpaperFolderChoice, WritesIntoTheFirstFolderThatTakesTheFileAndSetsThatFile) {
    const ChoiceCase& c = GetParam();
    std::ofstream(FFolder / "blocker").put('x');
    const std::string root = FFolder.string();
    std::filesystem::create_directories(FFolder / "programs");
    std::filesystem::create_directories(FFolder / "programs" / "Заставка");
    memory_system::SetExeName(root + "/" + c.programFolder + "\\Veridane01.scr");
    memory_system::SetLocalAppDataFolder(c.localAppData ? root + "/" + c.localAppData : "");
    T_SSZovFree engine;
    try {
        ExportWallpaper(engine, 3);
        ASSERT_TRUE(c.written) << "exported although no folder takes the file";
        // Handed over as the Windows path, its folders separated by "\".
        std::string handed = root + "/" + c.written;
        EXPECT_EQ(memory_desktop::Wallpaper(), handed);
        std::replace(handed.begin(), handed.end(), '\\', '/');
        EXPECT_TRUE(std::filesystem::is_regular_file(handed)) << handed;
        EXPECT_EQ(std::filesystem::file_size(handed), kBmpHeadersSize + 120u * 30u);
    } catch (const EFCreateError& error) {
        ASSERT_FALSE(c.written) << error.what();
        const std::string prefix = "Cannot create file \"" + root + "/" + c.refused + "\". ";
        EXPECT_EQ(std::string(error.what()).substr(0, prefix.size()), prefix);
        EXPECT_EQ(memory_desktop::Wallpaper(), "");
    }
    // Only the file written, if any, besides the folders and the blocker.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FFolder))
        files += entry.is_regular_file() && entry.path().filename() != "blocker";
    EXPECT_EQ(files, c.written ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, WallpaperFolderChoice,
    ::testing::Values(
        ChoiceCase{"program_folder_takes_it", "programs", "local", "programs\\Vd1img03.bmp", nullptr},
        ChoiceCase{"program_folder_outside_code_page_1252", "programs/Заставка", "local",
                   "programs/Заставка\\Vd1img03.bmp", nullptr},
        ChoiceCase{"program_folder_refuses", "blocker", "local", "local\\Zentrova\\Veridane 01\\Vd1img03.bmp", nullptr},
        ChoiceCase{"program_folder_refuses_and_no_user_folder", "blocker", nullptr, nullptr, "blocker\\Vd1img03.bmp"},
        ChoiceCase{"both_refuse", "blocker", "blocker", nullptr, "blocker\\Zentrova\\Veridane 01\\Vd1img03.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
