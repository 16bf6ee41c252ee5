// The password check against the real registry and real DLLs: our fake
// PASSWORD.CPL in the prefix's system directory, and planted copies where
// the default search order would look.
#include <gtest/gtest.h>
#include "platform/win32/Win32.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FakeLibraries.h"
#include "forms/uPrin.h"
#include "forms/win32/ControlWindow.h"
#include "platform/win32/Application.h"
#include "saver/uSSZovFree.h"

namespace {

const char* const kDesktop = "Control Panel\\Desktop";
const char* const kUsePassword = "ScreenSaveUsePassword";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::vector<std::string> Lower(std::vector<std::string> lines) {
    for (std::string& line : lines) line = Lower(line);
    return lines;
}

std::string CurrentFolder() {
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    std::string path = folder;
    if (path.back() != '\\') path += '\\';
    return path;
}

// Sets "ScreenSaveUsePassword" for the test and puts back what the prefix had.
class PasswordSetting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kDesktop, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &FKey, nullptr),
                  ERROR_SUCCESS);
        FPreviousSize = sizeof FPrevious;
        FHadValue =
            RegQueryValueExA(FKey, kUsePassword, nullptr, &FPreviousType, FPrevious, &FPreviousSize) == ERROR_SUCCESS;
        ASSERT_EQ(FSaver.FSystemDir + "PASSWORD.CPL", SystemFile("PASSWORD.CPL"));
        ASSERT_EQ(GetFileAttributesA(SystemFile("PASSWORD.CPL").c_str()), INVALID_FILE_ATTRIBUTES)
            << "the prefix has a PASSWORD.CPL of its own";
    }
    void TearDown() override {
        if (FHadValue)
            RegSetValueExA(FKey, kUsePassword, 0, FPreviousType, FPrevious, FPreviousSize);
        else
            RegDeleteValueA(FKey, kUsePassword);
        RegCloseKey(FKey);
    }

    void Store(DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(RegSetValueExA(FKey, kUsePassword, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    }
    void UsePassword(DWORD value) { Store(REG_DWORD, &value, sizeof value); }
    void RemoveSetting() { RegDeleteValueA(FKey, kUsePassword); }

    static std::string SystemFile(const char* name) {
        char folder[MAX_PATH] = {};
        GetSystemDirectoryA(folder, MAX_PATH);
        return std::string(folder) + "\\" + name;
    }

    T_BaseScreenSaver FSaver;
    CallRecordFile FRecord;

private:
    HKEY FKey = nullptr;
    BYTE FPrevious[256] = {};
    DWORD FPreviousType = 0, FPreviousSize = 0;
    bool FHadValue = false;
};

struct AnswerCase {
    const char* answer;  // what the fake check returns
    bool expected;
};

TEST_F(PasswordSetting, CheckLoadedByFullPathDecidesAndIsReleased) {
    UsePassword(1);
    InstalledFile cpl(FakeLibraryPath("FakePasswordComponents.dll"), SystemFile("PASSWORD.CPL"));
    ASSERT_TRUE(cpl.Installed());
    const std::string path = Lower(cpl.Target());
    for (const AnswerCase& c :
         {AnswerCase{"0", false}, AnswerCase{"1", true}, AnswerCase{"0x100", false}, AnswerCase{"0xFFFFFFFF", true}}) {
        SCOPED_TRACE(c.answer);
        CallRecordFile record;
        ScopedEnvironment answer("VD_FAKE_PASSWORD_ANSWER", c.answer);
        EXPECT_EQ(FSaver.VerifyPassword(4242), c.expected);
        EXPECT_EQ(Lower(record.Lines()),
                  (std::vector<std::string>{path + " attach", path + " verifyscreensavepwd 4242", path + " detach"}));
    }
}

TEST_F(PasswordSetting, TwoChecksLoadAndReleaseTheLibraryTwice) {
    UsePassword(1);
    InstalledFile cpl(FakeLibraryPath("FakePasswordComponents.dll"), SystemFile("PASSWORD.CPL"));
    ASSERT_TRUE(cpl.Installed());
    ScopedEnvironment answer("VD_FAKE_PASSWORD_ANSWER", "0");
    EXPECT_FALSE(FSaver.VerifyPassword(1));
    EXPECT_FALSE(FSaver.VerifyPassword(2));
    const std::string path = Lower(cpl.Target());
    EXPECT_EQ(Lower(FRecord.Lines()),
              (std::vector<std::string>{path + " attach", path + " verifyscreensavepwd 1", path + " detach",
                                        path + " attach", path + " verifyscreensavepwd 2", path + " detach"}));
}

TEST_F(PasswordSetting, LibraryWithoutTheEntryLetsTheSaverEndAndIsReleased) {
    UsePassword(1);
    InstalledFile cpl(FakeLibraryPath("FakeEmptyLibrary.dll"), SystemFile("PASSWORD.CPL"));
    ASSERT_TRUE(cpl.Installed());
    EXPECT_TRUE(FSaver.VerifyPassword(1));
    const std::string path = Lower(cpl.Target());
    EXPECT_EQ(Lower(FRecord.Lines()), (std::vector<std::string>{path + " attach", path + " detach"}));
}

TEST_F(PasswordSetting, MissingOrZeroSettingNeverLoadsTheLibrary) {
    InstalledFile cpl(FakeLibraryPath("FakePasswordComponents.dll"), SystemFile("PASSWORD.CPL"));
    ASSERT_TRUE(cpl.Installed());
    ScopedEnvironment answer("VD_FAKE_PASSWORD_ANSWER", "0");
    RemoveSetting();
    EXPECT_TRUE(FSaver.VerifyPassword(1));
    UsePassword(0);
    EXPECT_TRUE(FSaver.VerifyPassword(1));
    EXPECT_TRUE(FRecord.Lines().empty());
}

TEST_F(PasswordSetting, NoLibraryLetsTheSaverEnd) {
    UsePassword(1);
    EXPECT_TRUE(FSaver.VerifyPassword(1));
}

// A text setting counts as enabled: the check is asked and its answer decides.
TEST_F(PasswordSetting, TextSettingAsksTheCheckAndItsAnswerDecides) {
    Store(REG_SZ, "1", 2);
    InstalledFile cpl(FakeLibraryPath("FakePasswordComponents.dll"), SystemFile("PASSWORD.CPL"));
    ASSERT_TRUE(cpl.Installed());
    const std::string path = Lower(cpl.Target());
    for (const AnswerCase& c : {AnswerCase{"0", false}, AnswerCase{"1", true}}) {
        SCOPED_TRACE(c.answer);
        CallRecordFile record;
        ScopedEnvironment answer("VD_FAKE_PASSWORD_ANSWER", c.answer);
        bool mayEnd = !c.expected;
        EXPECT_NO_THROW(mayEnd = FSaver.VerifyPassword(77));
        EXPECT_EQ(mayEnd, c.expected);
        EXPECT_EQ(Lower(record.Lines()),
                  (std::vector<std::string>{path + " attach", path + " verifyscreensavepwd 77", path + " detach"}));
    }
}

// Takes the errors of the forms' handlers instead of showing them.
class CollectingOwner : public TApplication {
public:
    void HandleException(const std::exception& error) const override { errors.push_back(error.what()); }
    mutable std::vector<std::string> errors;
};

// A settings value of the wrong type: every saver object built meanwhile fails.
class UnreadableSettings {
public:
    UnreadableSettings() {
        win32::RegKey key;
        key.Create(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey, KEY_ALL_ACCESS);
        key.SetValue("Language", REG_SZ, "1", 2);
    }
    ~UnreadableSettings() { RegDeleteKeyA(HKEY_CURRENT_USER, T_SSZovFree::kSettingsKey); }
    UnreadableSettings(const UnreadableSettings&) = delete;
    UnreadableSettings& operator=(const UnreadableSettings&) = delete;
};

// An input that would end the saver asks the check even when the window's
// own saver object could not be built; only an agreeing check ends it.
TEST_F(PasswordSetting, FullScreenWindowWithoutItsSaverObjectStillAsksBeforeEnding) {
    UsePassword(1);
    InstalledFile cpl(FakeLibraryPath("FakePasswordComponents.dll"), SystemFile("PASSWORD.CPL"));
    ASSERT_TRUE(cpl.Installed());
    CollectingOwner owner;
    TApplication& application = owner;
    std::unique_ptr<TFormWindow> window;
    {
        const UnreadableSettings settings;
        window = std::make_unique<TFormWindow>(owner, std::make_unique<Tfrm_ssView>());
    }
    ASSERT_EQ(owner.errors, std::vector<std::string>{"Invalid data type for 'Language'"});

    const std::string path = Lower(cpl.Target());
    const std::string check =
        path + " verifyscreensavepwd " + std::to_string(reinterpret_cast<UINT_PTR>(window->Handle()));
    for (const AnswerCase& c : {AnswerCase{"0", false}, AnswerCase{"1", true}}) {
        SCOPED_TRACE(c.answer);
        CallRecordFile record;
        ScopedEnvironment answer("VD_FAKE_PASSWORD_ANSWER", c.answer);
        SendMessageA(window->Handle(), WM_CHAR, 'a', 0);
        application.ProcessMessages();
        EXPECT_EQ(Lower(record.Lines()), (std::vector<std::string>{path + " attach", check, path + " detach"}));
        EXPECT_EQ(application.Terminated(), c.expected);
    }
}

// Copies of the fake beside this program and in the current folder stand
// for DLLs planted where the default search order looks first.
class PlantedPasswordLibrary : public PasswordSetting {
protected:
    void SetUp() override {
        PasswordSetting::SetUp();
        UsePassword(1);
        FSaver.FSystemDir.clear();
    }
    const std::string FSource = FakeLibraryPath("FakePasswordComponents.dll");
    InstalledFile FBesideProgram{FSource, TestBinaryFolder() + "PASSWORD.CPL"};
    InstalledFile FInCurrentFolder{FSource, CurrentFolder() + "PASSWORD.CPL"};
};

TEST_F(PlantedPasswordLibrary, WithoutSystemDirectoryOnlyTheSystemCopyAnswers) {
    ASSERT_TRUE(FBesideProgram.Installed());
    InstalledFile cpl(FSource, SystemFile("PASSWORD.CPL"));
    ASSERT_TRUE(cpl.Installed());
    ScopedEnvironment answer("VD_FAKE_PASSWORD_ANSWER", "0");
    EXPECT_FALSE(FSaver.VerifyPassword(77));
    const std::string path = Lower(cpl.Target());
    EXPECT_EQ(Lower(FRecord.Lines()),
              (std::vector<std::string>{path + " attach", path + " verifyscreensavepwd 77", path + " detach"}));
}

TEST_F(PlantedPasswordLibrary, WithoutSystemDirectoryAndSystemCopyNoPlantedCopyIsLoaded) {
    ASSERT_TRUE(FBesideProgram.Installed());
    ASSERT_TRUE(FInCurrentFolder.Installed());
    ScopedEnvironment answer("VD_FAKE_PASSWORD_ANSWER", "0");
    EXPECT_TRUE(FSaver.VerifyPassword(77));
    EXPECT_TRUE(FRecord.Lines().empty()) << FRecord.Lines().front();
}

}  // namespace
