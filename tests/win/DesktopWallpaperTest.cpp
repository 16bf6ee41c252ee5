// The Windows desktop wallpaper binding and the COM helpers it stands on,
// against Wine's shell: its Active Desktop object refuses, the system
// parameter takes over, and nothing that failed is reported as done.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/Win32.h"
// shlobj.h declares IActiveDesktop only after wininet.h.
#include <wininet.h>

#include <shlobj.h>

#include "WallpaperTestSupport.h"
#include "platform/DesktopWallpaper.h"
#include "platform/win32/ComObject.h"
#include "platform/win32/DesktopWallpaper.h"

namespace {

using namespace wallpaper_test;

TEST(ComObject, ClassAndInterfaceIdsAreTheShellsActiveDesktop) {
    EXPECT_EQ(GuidToString(CLSID_VdActiveDesktop), "{75048700-EF1F-11D0-9888-006097DEACF9}");
    EXPECT_EQ(GuidToString(IID_VdActiveDesktop), "{F490EB00-1240-11D1-9888-006097DEACF9}");
    EXPECT_TRUE(IsEqualIID(IID_VdActiveDesktop, IID_IActiveDesktop));
}

TEST(ComObject, ErrorTextsAreTheSystemsWithoutLineBreakAndPeriodElseTheCode) {
    // Wine gives "Not implemented.\r\n".
    EXPECT_EQ(OleErrorText(E_NOTIMPL), "Not implemented");
    // Wine's message table has no text for this one (Windows says "Class not registered").
    EXPECT_EQ(OleErrorText(REGDB_E_CLASSNOTREG), "System error 2147746132");
}

// Not registered anywhere.
const CLSID kNoSuchClass = {0x0BADC0DE, 0x1234, 0x5678, {0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78}};

TEST(ComObject, UnregisteredClassRaisesTheSystemTextWithTheClassId) {
    Apartment apartment;
    try {
        CreateComObject(kNoSuchClass);
        FAIL() << "created an unregistered class";
    } catch (const EOleSysError& error) {
        EXPECT_EQ(error.ErrorCode(), REGDB_E_CLASSNOTREG);
        EXPECT_EQ(std::string(error.what()),
                  OleErrorText(REGDB_E_CLASSNOTREG) + ", ClassID: {0BADC0DE-1234-5678-9ABC-DEF012345678}");
    }
}

TEST(ComObject, MissingInterfaceRaisesInterfaceNotSupported) {
    Apartment apartment;
    const auto object = CreateComObject(CLSID_VdActiveDesktop);
    ASSERT_TRUE(object);
    try {
        QueryComInterface<IUnknown>(object.Handle(), kNoSuchClass);
        FAIL() << "the object answered an unknown interface";
    } catch (const EIntfCastError& error) {
        EXPECT_STREQ(error.what(), "Interface not supported");
    }
    EXPECT_TRUE(QueryComInterface<IActiveDesktop>(object.Handle(), IID_VdActiveDesktop));
}

struct PathCase {
    const char* name;
    std::size_t length;
    bool fits;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ShellPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ShellPath, FitsWholeWithItsZeroOrRaises) {
    std::string path = "C:\\";
    path += std::string(GetParam().length - path.size() - 4, 'a') + ".bmp";
    ASSERT_EQ(path.size(), GetParam().length);
    if (!GetParam().fits) {
        EXPECT_THROW(ShellPathBuffer(Wide(path)), Exception);
        return;
    }
    const std::vector<wchar_t> buffer = ShellPathBuffer(Wide(path));
    ASSERT_EQ(buffer.size(), 260u);
    EXPECT_EQ(std::wstring(buffer.data()), std::wstring(path.begin(), path.end()));
    for (std::size_t i = path.size(); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], L'\0') << i;
}

INSTANTIATE_TEST_SUITE_P(Lengths, ShellPath,
                         ::testing::Values(PathCase{"short", 20, true}, PathCase{"longest", 259, true},
                                           PathCase{"one_too_many", 260, false}, PathCase{"far_too_long", 400, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class DesktopWallpaper : public WallpaperFixture {};

TEST_F(DesktopWallpaper, WinesActiveDesktopRefusalIsSeen) {
    const std::string path = WriteSmallBitmap("refused.bmp");
    const std::vector<wchar_t> buffer = ShellPathBuffer(Wide(path));
    const auto refusal = SetThroughActiveDesktop(buffer.data());
    ASSERT_TRUE(refusal) << "Wine's Active Desktop was taken as having set the wallpaper";
    EXPECT_EQ(*refusal, "Not implemented");
    EXPECT_EQ(StoredWallpaper(), kSentinel);
}

TEST_F(DesktopWallpaper, SystemParameterTakesOverAndStoresThePath) {
    const std::string path = WriteSmallBitmap("taken.bmp");
    SetDesktopWallpaper(Wide(path));
    EXPECT_EQ(StoredWallpaper(), path);
    EXPECT_EQ(ReportedWallpaper(), path);
}

TEST_F(DesktopWallpaper, MissingFileRaisesAndLeavesTheWallpaper) {
    const std::string path = Folder() + "missing.bmp";
    const std::vector<wchar_t> buffer = ShellPathBuffer(Wide(path));
    EXPECT_FALSE(SetThroughSystemParameters(buffer.data()));
    EXPECT_THROW(SetDesktopWallpaper(Wide(path)), Exception);
    EXPECT_EQ(StoredWallpaper(), kSentinel);
}

TEST_F(DesktopWallpaper, OverlongPathRaisesAndLeavesTheWallpaper) {
    const std::string path = Folder() + std::string(300, 'x') + ".bmp";
    try {
        SetDesktopWallpaper(Wide(path));
        FAIL() << "an over-long path was accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(std::string(error.what()), "The wallpaper path is longer than 259 characters: \"" + path + "\"");
    }
    EXPECT_EQ(StoredWallpaper(), kSentinel);
}

}  // namespace
