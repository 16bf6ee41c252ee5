// The saver object against the real registry of the test prefix, and the
// start-up of the real Veridane01.scr.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ChildProcess.h"
#include "TestWindow.h"
#include "platform/Exceptions.h"
#include "platform/win32/Handles.h"
#include "saver/uSSZovFree.h"

namespace {

const char* const kKey = T_SSZovFree::kSettingsKey;

class RealRegistry : public ::testing::Test {
protected:
    void SetUp() override { DeleteKey(); }
    void TearDown() override { DeleteKey(); }

    static void DeleteKey() { RegDeleteKeyA(HKEY_CURRENT_USER, kKey); }
    static bool KeyExists() { return win32::RegKey().Open(HKEY_CURRENT_USER, kKey, KEY_READ) == ERROR_SUCCESS; }
    static void Store(const char* name, DWORD type, const void* data, DWORD size) {
        win32::RegKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS), ERROR_SUCCESS);
        ASSERT_EQ(key.SetValue(name, type, data, size), ERROR_SUCCESS);
    }
    static void StoreDword(const char* name, DWORD value) { Store(name, REG_DWORD, &value, sizeof value); }
};

TEST_F(RealRegistry, MissingKeyGivesDefaultsAndStaysMissing) {
    T_SSZovFree saver;
    EXPECT_EQ(saver.Settings().ImageTime, 10);
    EXPECT_EQ(saver.Settings().ViewType, 2);
    EXPECT_EQ(saver.Settings().Language, 0);
    EXPECT_FALSE(KeyExists());
}

TEST_F(RealRegistry, KeyWithOnlyViewTypeLeavesTheOthersZero) {
    StoreDword("View Type", 1);
    T_SSZovFree saver;
    EXPECT_EQ(saver.Settings().ImageTime, 0);
    EXPECT_EQ(saver.Settings().ViewType, 1);
    EXPECT_EQ(saver.Settings().Language, 0);
}

TEST_F(RealRegistry, SaveThenLoadRoundTripsNegativeValues) {
    {
        T_SSZovFree saver;
        saver.SetSettings({-1, -2147483647 - 1, 1});
        saver.SaveSettings();
    }
    win32::RegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = sizeof value;
    EXPECT_EQ(key.QueryValue("Image time view", &type, &value, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(value, 0xFFFFFFFFu);

    T_SSZovFree reloaded;
    EXPECT_EQ(reloaded.Settings().ImageTime, -1);
    EXPECT_EQ(reloaded.Settings().ViewType, -2147483647 - 1);
    EXPECT_EQ(reloaded.Settings().Language, 1);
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

// The marker is held by the running full-screen saver for its whole life.
TEST(SingleInstance, SecondSaverEndsAtOnceAndALaterOneRuns) {
    const std::string saver = "\"" + ScrPath() + "\" /s";
    {
        RunningChild first(saver);
        ASSERT_TRUE(first.Started());
        ASSERT_FALSE(first.WaitForEnd(2500)) << "the first saver ended by itself";

        const DWORD start = GetTickCount();
        const ChildResult second = RunChild(saver, 10000);
        ASSERT_TRUE(second.ended) << "a second saver ran beside the first";
        EXPECT_EQ(second.exitCode, 0u);
        EXPECT_EQ(second.messageBoxes, 0);
        EXPECT_LT(GetTickCount() - start, 5000u);
        EXPECT_FALSE(first.WaitForEnd(0));
    }
    RunningChild later(saver);
    EXPECT_FALSE(later.WaitForEnd(2500)) << "a saver started after the first had ended was refused";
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

// "/c:HWND" naming a window makes that window the dialog's owner, so that it
// stays in front of the settings window that opened it; a handle that names
// no window (any more) is ignored. The host's thread answers messages while
// the dialog runs, as a settings window would.
TEST(EntryRoutine, ConfigureWithTheHandleOfAWindowIsOwnedByThatWindow) {
    const TestWindow host(0, 0, 200, 120);
    HWND gone = nullptr;
    {
        const TestWindow closed(0, 0, 50, 50);
        gone = closed.Hwnd();
    }
    ASSERT_FALSE(IsWindow(gone));
    const std::pair<HWND, HWND> cases[] = {{host.Hwnd(), host.Hwnd()}, {gone, nullptr}};
    for (const auto& [handle, owner] : cases) {
        const std::string args = "/c:" + std::to_string(reinterpret_cast<INT_PTR>(handle));
        SCOPED_TRACE(args);
        RunningChild child("\"" + ScrPath() + "\" " + args);
        ASSERT_TRUE(child.Started());
        HWND dialog = nullptr;
        for (int i = 0; i < 200 && !dialog; ++i, Sleep(50)) {
            TestWindow::Pump();
            dialog = WindowOfProcess(child.ProcessId(), "Veridane 01");
        }
        ASSERT_NE(dialog, nullptr) << "no dialog";
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
        // Per-monitor aware, as the manifest declares: it scales itself.
        EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(dialog)),
                  DPI_AWARENESS_PER_MONITOR_AWARE);
        EXPECT_EQ(FindMessageBox(child.ProcessId()), nullptr);
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        DWORD exitCode = 1;
        bool ended = false;
        for (int i = 0; i < 200 && !ended; ++i) {
            TestWindow::Pump();
            ended = child.WaitForEnd(50, &exitCode);
        }
        EXPECT_TRUE(ended);
        EXPECT_EQ(exitCode, 0u);
    }
}

// What each other mode does without anybody's input: the full-screen saver
// runs on, the others end (a preview at once when its handle names no window).
TEST(EntryRoutine, EveryOtherModeButTheSaverEndsCleanly) {
    for (const char* args : {"/p 0", "/p 12345", "/a 0"}) {
        const ChildResult run = RunChild("\"" + ScrPath() + "\" " + args, 20000);
        EXPECT_TRUE(run.ended) << args;
        EXPECT_EQ(run.exitCode, 0u) << args;
        EXPECT_EQ(run.messageBoxes, 0) << args;
    }
    RunningChild saver("\"" + ScrPath() + "\" /s");
    EXPECT_FALSE(saver.WaitForEnd(3000)) << "the full-screen saver ended by itself";
}

}  // namespace
