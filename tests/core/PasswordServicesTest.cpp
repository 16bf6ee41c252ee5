#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/memory/Library.h"
#include "platform/memory/Registry.h"
#include "platform/memory/System.h"
#include "saver/uSSZovFree.h"

namespace {

const std::string kDesktop = "Control Panel\\Desktop";
const std::string kUsePassword = "ScreenSaveUsePassword";
const std::string kSystemDir = "C:\\windows\\system32";
const std::string kPasswordCpl = kSystemDir + "\\PASSWORD.CPL";
const std::string kMprDll = kSystemDir + "\\MPR.DLL";

std::vector<std::uint8_t> Dword(std::int32_t value) {
    std::vector<std::uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// A password library whose check answers `answer` and notes each owner window.
memory_library::Library PasswordLibrary(std::int32_t answer, std::vector<WindowHandle>* owners) {
    memory_library::Library library;
    library.windowEntries["VerifyScreenSavePwd"] = [answer, owners](WindowHandle wnd) {
        owners->push_back(wnd);
        return answer;
    };
    return library;
}

struct ChangeCall {
    std::string passwordName;
    WindowHandle owner;
    std::uint32_t reserved1, reserved2;
    bool operator==(const ChangeCall& o) const {
        return passwordName == o.passwordName && owner == o.owner && reserved1 == o.reserved1 &&
               reserved2 == o.reserved2;
    }
};

memory_library::Library NetworkProviderLibrary(std::vector<ChangeCall>* calls) {
    memory_library::Library library;
    library.passwordChangeEntries["PwdChangePasswordA"] = [calls](const std::string& name, WindowHandle owner,
                                                                  std::uint32_t r1, std::uint32_t r2) {
        calls->push_back({name, owner, r1, r2});
        return 0u;
    };
    return library;
}

class PasswordServices : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        memory_registry::Clear();
        memory_library::Clear();
        memory_system::SetSystemDirectory(kSystemDir);
        memory_system::SetCommandLine("Veridane01.scr");
    }
    static void SetUsePassword(std::uint32_t type, std::vector<std::uint8_t> data) {
        memory_registry::SetValue(kDesktop, kUsePassword, type, std::move(data));
    }
};

// What the registry and the system directory hold, and what the check must do.
struct VerifyCase {
    const char* What;
    bool keyExists;
    std::optional<std::int32_t> usePassword;  // nothing: the value is missing
    enum { NoLibrary, NoEntry, Entry } library;
    std::int32_t entryAnswer;
    bool expected;
    bool loads;  // the password library is asked for
};

const VerifyCase kVerifyCases[] = {
    {"the desktop key is missing", false, std::nullopt, VerifyCase::Entry, 0, true, false},
    {"the value is missing", true, std::nullopt, VerifyCase::Entry, 0, true, false},
    {"the value is 0", true, 0, VerifyCase::Entry, 0, true, false},
    {"the library cannot be loaded", true, 1, VerifyCase::NoLibrary, 0, true, true},
    {"the library lacks the entry", true, 1, VerifyCase::NoEntry, 0, true, true},
    {"the check refuses", true, 1, VerifyCase::Entry, 0, false, true},
    {"the check agrees", true, 1, VerifyCase::Entry, 1, true, true},
    {"only the low byte of the answer counts: 0x100 refuses", true, 1, VerifyCase::Entry, 0x100, false, true},
    {"an answer of -1 agrees", true, 1, VerifyCase::Entry, -1, true, true},
    {"any non-zero value enables the password, 0x100 too", true, 0x100, VerifyCase::Entry, 0, false, true},
    {"a negative value enables the password", true, -1, VerifyCase::Entry, 0, false, true},
};

TEST_F(PasswordServices, VerifyPasswordAnswersAsTheSettingsAndTheLibrarySay) {
    for (const VerifyCase& c : kVerifyCases) {
        SCOPED_TRACE(c.What);
        Reset();
        if (c.keyExists) memory_registry::SetValue(kDesktop, "Wallpaper", kRegSz, {0});
        if (c.usePassword) SetUsePassword(kRegDword, Dword(*c.usePassword));
        std::vector<WindowHandle> owners;
        if (c.library == VerifyCase::NoEntry) memory_library::InstallFile(kPasswordCpl, {});
        if (c.library == VerifyCase::Entry)
            memory_library::InstallFile(kPasswordCpl, PasswordLibrary(c.entryAnswer, &owners));

        T_BaseScreenSaver saver;
        EXPECT_EQ(saver.VerifyPassword(4242), c.expected);

        const std::vector<std::string> expectedLoads =
            c.loads ? std::vector<std::string>{"file:" + kPasswordCpl} : std::vector<std::string>{};
        EXPECT_EQ(memory_library::LoadAttempts(), expectedLoads);
        const bool called = c.loads && c.library == VerifyCase::Entry;
        EXPECT_EQ(owners, called ? std::vector<WindowHandle>{4242} : std::vector<WindowHandle>{});
        EXPECT_EQ(memory_library::LoadedCount(), 0) << "the library stayed loaded";
    }
}

struct OddValueCase {
    const char* What;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
};

const OddValueCase kOddValueCases[] = {
    {"text", kRegSz, {'1', 0}},
    {"the text 0", kRegSz, {'0', 0}},
    {"four binary bytes", kRegBinary, {0, 0, 0, 0}},
    {"longer than four bytes", kRegBinary, {1, 0, 0, 0, 0, 0}},
    {"a REG_DWORD of eight bytes", kRegDword, {0, 0, 0, 0, 0, 0, 0, 0}},
};

// A value that is not a plain REG_DWORD counts as enabled: the system's
// check decides, and no registry error reaches the caller.
TEST_F(PasswordServices, ValueOfAnotherTypeAsksTheSystemsCheck) {
    for (const OddValueCase& c : kOddValueCases)
        for (const std::int32_t answer : {0, 1}) {
            SCOPED_TRACE(std::string(c.What) + (answer ? ", the check agrees" : ", the check refuses"));
            Reset();
            SetUsePassword(c.type, c.data);
            std::vector<WindowHandle> owners;
            memory_library::InstallFile(kPasswordCpl, PasswordLibrary(answer, &owners));
            T_BaseScreenSaver saver;
            bool mayEnd = !answer;
            EXPECT_NO_THROW(mayEnd = saver.VerifyPassword(31));
            EXPECT_EQ(mayEnd, answer != 0);
            EXPECT_EQ(owners, std::vector<WindowHandle>{31});
            EXPECT_EQ(memory_library::LoadedCount(), 0);
        }
}

// The look at the desktop key asks only to read: a key the user may not
// write still tells that the password is enabled.
TEST_F(PasswordServices, DesktopKeyWithoutWriteAccessStillEnablesTheCheck) {
    SetUsePassword(kRegDword, Dword(1));
    memory_registry::RefuseWriteAccess(kDesktop);
    std::vector<WindowHandle> owners;
    memory_library::InstallFile(kPasswordCpl, PasswordLibrary(0, &owners));
    T_BaseScreenSaver saver;
    EXPECT_FALSE(saver.VerifyPassword(12));
    EXPECT_EQ(owners, std::vector<WindowHandle>{12});
}

TEST_F(PasswordServices, EveryCallLoadsAndReleasesTheLibraryAgain) {
    SetUsePassword(kRegDword, Dword(1));
    std::vector<WindowHandle> owners;
    memory_library::InstallFile(kPasswordCpl, PasswordLibrary(0, &owners));
    T_BaseScreenSaver saver;
    EXPECT_FALSE(saver.VerifyPassword(7));
    EXPECT_EQ(memory_library::LoadedCount(), 0);
    EXPECT_FALSE(saver.VerifyPassword(8));
    EXPECT_EQ(memory_library::LoadAttempts(),
              (std::vector<std::string>{"file:" + kPasswordCpl, "file:" + kPasswordCpl}));
    EXPECT_EQ(owners, (std::vector<WindowHandle>{7, 8}));
    EXPECT_EQ(memory_library::LoadedCount(), 0);
}

TEST_F(PasswordServices, LibraryIsReleasedWhenTheCheckFails) {
    SetUsePassword(kRegDword, Dword(1));
    memory_library::Library failing;
    failing.windowEntries["VerifyScreenSavePwd"] = [](WindowHandle) -> std::int32_t {
        throw std::runtime_error("check failed");
    };
    memory_library::InstallFile(kPasswordCpl, failing);
    T_BaseScreenSaver saver;
    EXPECT_THROW(saver.VerifyPassword(1), std::runtime_error);
    EXPECT_EQ(memory_library::LoadedCount(), 0);
}

// With no system directory known, a bare name must not be resolved by the
// default search order, where a planted copy would answer.
TEST_F(PasswordServices, WithoutSystemDirectoryOnlyTheSystemCopyIsLoaded) {
    memory_system::SetSystemDirectory("");
    SetUsePassword(kRegDword, Dword(1));
    std::vector<WindowHandle> planted, system;
    memory_library::InstallFile("PASSWORD.CPL", PasswordLibrary(1, &planted));
    memory_library::InstallInSystemDirectory("PASSWORD.CPL", PasswordLibrary(0, &system));

    T_BaseScreenSaver saver;
    ASSERT_EQ(saver.FSystemDir, "");
    EXPECT_FALSE(saver.VerifyPassword(5));
    EXPECT_EQ(memory_library::LoadAttempts(), std::vector<std::string>{"system:PASSWORD.CPL"});
    EXPECT_TRUE(planted.empty());
    EXPECT_EQ(system, std::vector<WindowHandle>{5});
    EXPECT_EQ(memory_library::LoadedCount(), 0);
}

TEST_F(PasswordServices, WithoutSystemDirectoryAndNoSystemCopyTheSaverMayEnd) {
    memory_system::SetSystemDirectory("");
    SetUsePassword(kRegDword, Dword(1));
    std::vector<WindowHandle> planted;
    memory_library::InstallFile("PASSWORD.CPL", PasswordLibrary(0, &planted));
    T_BaseScreenSaver saver;
    EXPECT_TRUE(saver.VerifyPassword(5));
    EXPECT_TRUE(planted.empty());
}

struct ChangeCase {
    const char* What;
    const char* commandLine;
    WindowHandle owner;
};

const ChangeCase kChangeCases[] = {
    {"/a with a handle", "Veridane01.scr /a 132", 132},
    {"/a alone", "Veridane01.scr /a", 0},
    {"-A:77", "Veridane01.scr -A:77", 77},
};

TEST_F(PasswordServices, ChangePasswordCallsTheSystemDialogOwnedByTheCommandLineWindow) {
    for (const ChangeCase& c : kChangeCases) {
        SCOPED_TRACE(c.What);
        Reset();
        memory_system::SetCommandLine(c.commandLine);
        std::vector<ChangeCall> calls;
        memory_library::InstallFile(kMprDll, NetworkProviderLibrary(&calls));
        T_BaseScreenSaver saver;
        saver.ChangePassword();
        EXPECT_EQ(calls, (std::vector<ChangeCall>{{"SCRSAVE", c.owner, 0, 0}}));
        EXPECT_EQ(memory_library::LoadAttempts(), std::vector<std::string>{"file:" + kMprDll});
        EXPECT_EQ(memory_library::LoadedCount(), 0);
    }
}

TEST_F(PasswordServices, ChangePasswordWithoutLibraryOrEntryDoesNothing) {
    memory_system::SetCommandLine("Veridane01.scr /a 132");
    T_BaseScreenSaver saver;
    EXPECT_NO_THROW(saver.ChangePassword());
    memory_library::InstallFile(kMprDll, {});
    EXPECT_NO_THROW(saver.ChangePassword());
    EXPECT_EQ(memory_library::LoadAttempts(), (std::vector<std::string>{"file:" + kMprDll, "file:" + kMprDll}));
    EXPECT_EQ(memory_library::LoadedCount(), 0);
}

TEST_F(PasswordServices, ChangePasswordWithoutSystemDirectoryLoadsOnlyTheSystemCopy) {
    memory_system::SetSystemDirectory("");
    memory_system::SetCommandLine("Veridane01.scr /a 9");
    std::vector<ChangeCall> planted, system;
    memory_library::InstallFile("MPR.DLL", NetworkProviderLibrary(&planted));
    memory_library::InstallInSystemDirectory("MPR.DLL", NetworkProviderLibrary(&system));
    T_BaseScreenSaver saver;
    saver.ChangePassword();
    EXPECT_TRUE(planted.empty());
    EXPECT_EQ(system, (std::vector<ChangeCall>{{"SCRSAVE", 9, 0, 0}}));
    EXPECT_EQ(memory_library::LoadAttempts(), std::vector<std::string>{"system:MPR.DLL"});
}

}  // namespace
