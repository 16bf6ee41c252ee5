// The resources of the real Veridane01.scr: lookup by name, the version
// block, the catalogue's language tags, the stored form of the window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "platform/Exceptions.h"
#include "platform/forms/FormStream.h"
#include "platform/win32/ResourceStream.h"
#include "tests/support/FormFixtures.h"

namespace {

class ScrResources : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Scr = win32::Library(ScrPath().c_str(), LOAD_LIBRARY_AS_DATAFILE); }
    static void TearDownTestSuite() { Scr.Close(); }
    void SetUp() override {
        ASSERT_TRUE(Scr) << "cannot load " << ScrPath();
        Module = Scr.Handle();
    }

    static win32::Library Scr;
    HMODULE Module = nullptr;
};
win32::Library ScrResources::Scr;

TEST_F(ScrResources, NamesCompareWithoutRegardToCase) {
    const Win32ResourceModule module(Module);
    const TResourceStream lower(module, "img01");
    const TResourceStream upper(module, "IMG01");
    const TResourceStream mixed(module, "Img01");
    ASSERT_GT(lower.Size(), 1000u);
    EXPECT_EQ(lower.Memory(), upper.Memory());
    EXPECT_EQ(lower.Memory(), mixed.Memory());
    EXPECT_EQ(lower.Size(), mixed.Size());
    EXPECT_EQ(lower.Memory()[0], 0xFF);  // a JPEG's SOI
    EXPECT_EQ(lower.Memory()[1], 0xD8);
}

TEST_F(ScrResources, MissingNamesRaiseWithTheNameAsAsked) {
    const Win32ResourceModule module(Module);
    for (const char* name : {"img12", "ch11", "Ch00"}) {
        try {
            TResourceStream stream(module, name);
            ADD_FAILURE() << name << " was found";
        } catch (const EResNotFound& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Resource ") + name + " not found");
        }
    }
}

TEST_F(ScrResources, StreamReadsTheBytesAndStopsAtTheEnd) {
    const Win32ResourceModule module(Module);
    TResourceStream stream(module, "ch01");
    char header[2] = {};
    stream.ReadBuffer(header, 2);
    EXPECT_EQ(std::string(header, 2), "BM");
    stream.Seek(stream.Size() - 1);
    char tail[4];
    EXPECT_EQ(stream.Read(tail, sizeof tail), 1u);
    EXPECT_THROW(stream.ReadBuffer(tail, 1), EStreamError);
}

struct Tagged {
    LPCSTR type;
    LPCSTR name;
    WORD language;
    DWORD size;  // 0: not checked here
};

TEST_F(ScrResources, CatalogueNamesCarryTheirLanguageTags) {
    const Tagged catalogue[] = {
        {RT_RCDATA, "IMG01", 2058, 0},
        {RT_RCDATA, "IMG11", 2058, 0},
        {RT_RCDATA, "CH01", 2058, 26916},
        {RT_RCDATA, "CH10", 2058, 26916},
        {RT_GROUP_ICON, "MAINICON", 2058, 62},
        {RT_ICON, MAKEINTRESOURCEA(1), 2058, 9640},
        {RT_ICON, MAKEINTRESOURCEA(2), 2058, 4264},
        {RT_ICON, MAKEINTRESOURCEA(3), 2058, 2440},
        {RT_ICON, MAKEINTRESOURCEA(4), 2058, 1128},
        {RT_VERSION, MAKEINTRESOURCEA(1), 1033, 752},
    };
    for (const Tagged& r : catalogue) {
        const std::string label = IS_INTRESOURCE(r.name) ? std::to_string(LOWORD(r.name)) : r.name;
        HRSRC info = FindResourceExA(Module, r.type, r.name, r.language);
        ASSERT_NE(info, nullptr) << label << " in language " << r.language;
        if (r.size) {
            EXPECT_EQ(SizeofResource(Module, info), r.size) << label;
        }
    }
}

BOOL CALLBACK CollectLanguages(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR languages) {
    reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
    return TRUE;
}

TEST_F(ScrResources, FullScreenFormIsANeutralStreamOfTheWindow) {
    std::vector<WORD> languages;
    EnumResourceLanguagesA(Module, RT_RCDATA, "TFRM_SSVIEW", CollectLanguages, LONG_PTR(&languages));
    EXPECT_EQ(languages, std::vector<WORD>{0});
    HRSRC info = FindResourceExA(Module, RT_RCDATA, "TFRM_SSVIEW", MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_NE(info, nullptr);

    // The form loader asks by the form class's name.
    const Win32ResourceModule module(Module);
    const TResourceStream stream(module, "Tfrm_ssView");
    EXPECT_EQ(stream.Memory(), LockResource(LoadResource(Module, info)));
    EXPECT_EQ(stream.Size(), SizeofResource(Module, info));
    EXPECT_TRUE(ReadFormStream(stream.Memory(), stream.Size()) == ExpectedSsViewForm());
}

TEST_F(ScrResources, ScreenSaverNameIsStringOne) {
    char text[64] = {};
    ASSERT_GT(LoadStringA(Module, 1, text, sizeof text), 0);
    EXPECT_STREQ(text, "Veridane 01");
}

std::string VersionString(const void* block, const char* key) {
    char* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904E4\\") + key;
    if (!VerQueryValueA(block, path.c_str(), reinterpret_cast<void**>(&value), &length)) return "<missing>";
    return length ? std::string(value) : std::string();
}

TEST(VersionBlock, ReadsBackWithItsValues) {
    const std::string path = ScrPath();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, &block[0]));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwStrucVersion, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, 0x4u);
    EXPECT_EQ(fixed->dwFileType, 1u);
    EXPECT_EQ(fixed->dwFileSubtype, 0u);
    EXPECT_EQ(fixed->dwFileDateMS | fixed->dwFileDateLS, 0u);

    const std::pair<const char*, const char*> strings[] = {
        {"CompanyName", "Zentrova Screen Works"},
        {"FileDescription", "Screen Saver"},
        {"FileVersion", "1.0.0.0"},
        {"InternalName", "Veridane01"},
        {"LegalCopyright", ""},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "Veridane01"},
        {"ProductName", "Veridane01"},
        {"ProductVersion", "1.0.0.0"},
        {"Comments", ""},
    };
    for (const auto& [key, value] : strings) EXPECT_EQ(VersionString(block.data(), key), value) << key;

    // The keys stand in this order in the string table.
    std::size_t last = 0;
    for (const auto& entry : strings) {
        std::wstring wide(entry.first, entry.first + std::strlen(entry.first));
        const auto* text = reinterpret_cast<const wchar_t*>(block.data());
        const std::wstring all(text, block.size() / 2);
        const std::size_t at = all.find(wide);
        ASSERT_NE(at, std::wstring::npos) << entry.first;
        EXPECT_GT(at, last) << entry.first << " out of order";
        last = at;
    }

    WORD* translation = nullptr;
    UINT translationLength = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &translationLength));
    ASSERT_EQ(translationLength, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04E4);
}

}  // namespace
