// The saver object against the real registry of the test prefix, and the
// start-up of the real Veridane01.scr.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ChildProcess.h"
#include "platform/Exceptions.h"
#include "saver/uSSZovFree.h"

namespace {

const char* const kKey = T_SSZovFree::kSettingsKey;

class RealRegistry : public ::testing::Test {
protected:
    void SetUp() override { DeleteKey(); }
    void TearDown() override { DeleteKey(); }

    static void DeleteKey() { RegDeleteKeyA(HKEY_CURRENT_USER, kKey); }
    static bool KeyExists() {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    static void Store(const char* name, DWORD type, const void* data, DWORD size) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void StoreDword(const char* name, DWORD value) { Store(name, REG_DWORD, &value, sizeof value); }
};

TEST_F(RealRegistry, MissingKeyGivesDefaultsAndStaysMissing) {
    T_SSZovFree saver;
    EXPECT_EQ(saver.FImageTime, 10);
    EXPECT_EQ(saver.FViewType, 2);
    EXPECT_EQ(saver.FLanguage, 0);
    EXPECT_FALSE(KeyExists());
}

TEST_F(RealRegistry, KeyWithOnlyViewTypeLeavesTheOthersZero) {
    StoreDword("View Type", 1);
    T_SSZovFree saver;
    EXPECT_EQ(saver.FImageTime, 0);
    EXPECT_EQ(saver.FViewType, 1);
    EXPECT_EQ(saver.FLanguage, 0);
}

TEST_F(RealRegistry, SaveThenLoadRoundTripsNegativeValues) {
    {
        T_SSZovFree saver;
        saver.FImageTime = -1;
        saver.FViewType = -2147483647 - 1;
        saver.FLanguage = 1;
        saver.SaveSettings();
    }
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(key, "Image time view", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(value, 0xFFFFFFFFu);

    T_SSZovFree reloaded;
    EXPECT_EQ(reloaded.FImageTime, -1);
    EXPECT_EQ(reloaded.FViewType, -2147483647 - 1);
    EXPECT_EQ(reloaded.FLanguage, 1);
}

TEST_F(RealRegistry, BinaryValueLongerThanFourBytesFailsToGetData) {
    const BYTE bytes[6] = {1, 0, 0, 0, 0, 0};
    Store("Image time view", REG_BINARY, bytes, sizeof bytes);
    try {
        T_SSZovFree saver;
        FAIL() << "constructed";
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), "Failed to get data for 'Image time view'");
    }
}

TEST_F(RealRegistry, TextLanguageEndsTheRealSaverWithExitCodeOne) {
    Store("Language", REG_SZ, "1", 2);
    const ChildResult run = RunChild("\"" + ScrPath() + "\" /s", 20000);
    ASSERT_TRUE(run.ended) << "the saver did not end";
    EXPECT_EQ(run.exitCode, 1u);
    ASSERT_EQ(run.messageBoxes, 1);
    EXPECT_NE(run.lastBox.text.find("Invalid data type for 'Language'"), std::string::npos) << run.lastBox.text;
}

TEST(SystemDirectory, EndsInExactlyOneBackslash) {
    T_BaseScreenSaver saver;
    const std::string& dir = saver.FSystemDir;
    ASSERT_GE(dir.size(), 3u) << dir;
    EXPECT_EQ(dir.back(), '\\');
    EXPECT_NE(dir[dir.size() - 2], '\\');
    EXPECT_NE(GetFileAttributesA((dir + "kernel32.dll").c_str()), INVALID_FILE_ATTRIBUTES) << dir;
}

// The marker is what any running full-screen saver holds; here a probe
// process (this program, started with --instance-probe) holds it.
TEST(SingleInstance, SecondSaverEndsAtOnceAndALaterOneRuns) {
    const std::string probe = "\"" + TestBinaryFolder() + "vd_win_tests.exe\" --instance-probe ";
    RunningChild first(probe + "60000");
    ASSERT_TRUE(first.Started());
    Sleep(1500);  // let it create the marker
    ASSERT_FALSE(first.WaitForEnd(0)) << "the first probe ended early";

    const ChildResult second = RunChild(probe + "0", 10000);
    ASSERT_TRUE(second.ended);
    EXPECT_EQ(second.exitCode, 0u);

    const ChildResult realSaver = RunChild("\"" + ScrPath() + "\" /s", 10000);
    ASSERT_TRUE(realSaver.ended);
    EXPECT_EQ(realSaver.exitCode, 0u);
    EXPECT_EQ(realSaver.messageBoxes, 0);

    first.Stop();
    const ChildResult later = RunChild(probe + "0", 10000);
    ASSERT_TRUE(later.ended);
    EXPECT_EQ(later.exitCode, 7u) << "a saver started after the first had ended was refused";
}

struct WindowSearch {
    DWORD ProcessId;
    const char* Title;
    HWND Found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char text[64] = {};
    GetWindowTextA(window, text, sizeof text);
    if (owner != search.ProcessId || !IsWindowVisible(window) || std::string(text) != search.Title) return TRUE;
    search.Found = window;
    return FALSE;
}

// A visible top-level window of the process with that title, or null.
HWND WindowOfProcess(DWORD processId, const char* title) {
    WindowSearch search{processId, title, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// "/c" opens the dialog as the main window; closing it ends the process.
TEST(EntryRoutine, ConfigureOpensTheDialogAndClosingItEndsTheProcess) {
    for (const char* args : {"/c", "/c:1234"}) {
        SCOPED_TRACE(args);
        RunningChild child("\"" + ScrPath() + "\" " + args);
        ASSERT_TRUE(child.Started());
        HWND dialog = nullptr;
        for (int i = 0; i < 200 && !dialog; ++i, Sleep(50)) dialog = WindowOfProcess(child.ProcessId(), "Veridane 01");
        ASSERT_NE(dialog, nullptr) << "no dialog";
        EXPECT_EQ(FindMessageBox(child.ProcessId()), nullptr);
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        DWORD exitCode = 1;
        EXPECT_TRUE(child.WaitForEnd(10000, &exitCode));
        EXPECT_EQ(exitCode, 0u);
    }
}

TEST(EntryRoutine, EveryOtherModeEndsCleanly) {
    for (const char* args : {"/p 0", "/a 0", "/s"}) {
        const ChildResult run = RunChild("\"" + ScrPath() + "\" " + args, 20000);
        EXPECT_TRUE(run.ended) << args;
        EXPECT_EQ(run.exitCode, 0u) << args;
        EXPECT_EQ(run.messageBoxes, 0) << args;
    }
}

}  // namespace
