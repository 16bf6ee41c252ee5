#include <gtest/gtest.h>

#include <cstring>

#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/memory/Registry.h"
#include "platform/memory/System.h"
#include "saver/uSSZovFree.h"

namespace {

const std::string kKey = T_SSZovFree::kSettingsKey;

std::vector<std::uint8_t> Dword(std::int32_t value) {
    std::vector<std::uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

class SaverSettings : public ::testing::Test {
protected:
    void SetUp() override { memory_registry::Clear(); }
    void TearDown() override { memory_registry::Clear(); }
};

TEST_F(SaverSettings, MissingKeyGivesDefaultsAndWritesNothing) {
    T_SSZovFree saver;
    EXPECT_EQ(saver.Settings().ImageTime, 10);
    EXPECT_EQ(saver.Settings().ViewType, 2);
    EXPECT_EQ(saver.Settings().Language, 0);
    EXPECT_FALSE(memory_registry::KeyExists(kKey));
}

TEST_F(SaverSettings, ValuesMissingFromAnExistingKeyStayZero) {
    memory_registry::SetValue(kKey, "View Type", kRegDword, Dword(1));
    T_SSZovFree saver;
    EXPECT_EQ(saver.Settings().ImageTime, 0);
    EXPECT_EQ(saver.Settings().ViewType, 1);
    EXPECT_EQ(saver.Settings().Language, 0);
}

TEST_F(SaverSettings, SaveCreatesTheKeyAndRoundTripsAnyIntegers) {
    {
        T_SSZovFree saver;
        saver.SetSettings({-5, 0, -2147483647 - 1});
        saver.SaveSettings();
    }
    ASSERT_TRUE(memory_registry::KeyExists(kKey));
    T_SSZovFree reloaded;
    EXPECT_EQ(reloaded.Settings().ImageTime, -5);
    EXPECT_EQ(reloaded.Settings().ViewType, 0);
    EXPECT_EQ(reloaded.Settings().Language, -2147483647 - 1);
}

// A key the user may read but not write (a locked-down profile): its values
// are read all the same, and saving into it writes nothing and reports nothing.
TEST_F(SaverSettings, KeyWithoutWriteAccessGivesItsStoredValues) {
    memory_registry::SetValue(kKey, "Image time view", kRegDword, Dword(30));
    memory_registry::SetValue(kKey, "View Type", kRegDword, Dword(0));
    memory_registry::SetValue(kKey, "Language", kRegDword, Dword(1));
    memory_registry::RefuseWriteAccess(kKey);
    T_SSZovFree saver;
    EXPECT_EQ(saver.Settings().ImageTime, 30);
    EXPECT_EQ(saver.Settings().ViewType, 0);
    EXPECT_EQ(saver.Settings().Language, 1);

    saver.SetSettings({99, 2, 0});
    EXPECT_NO_THROW(saver.SaveSettings());
    T_SSZovFree reloaded;
    EXPECT_EQ(reloaded.Settings().ImageTime, 30);
    EXPECT_EQ(reloaded.Settings().ViewType, 0);
    EXPECT_EQ(reloaded.Settings().Language, 1);
}

struct BadValueCase {
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    const char* message;
};

void PrintTo(const BadValueCase& c, std::ostream* os) { *os << c.message << " (type " << c.type << ')'; }

class SaverBadValues : public SaverSettings, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(SaverBadValues, ConstructionFailsNamingTheValue) {
    memory_registry::SetValue(kKey, "Image time view", kRegDword, Dword(20));
    memory_registry::SetValue(kKey, "Language", GetParam().type, GetParam().data);
    try {
        T_SSZovFree saver;
        FAIL() << "constructed";
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, SaverBadValues,
    ::testing::Values(BadValueCase{kRegSz, {'1', 0}, "Invalid data type for 'Language'"},
                      BadValueCase{kRegBinary, {1, 0, 0, 0}, "Invalid data type for 'Language'"},
                      BadValueCase{kRegBinary, {1, 0, 0, 0, 0}, "Failed to get data for 'Language'"},
                      BadValueCase{kRegSz, {'1', '2', '3', '4', 0}, "Failed to get data for 'Language'"}));

TEST(SaverObject, ConstructionSetsNamesAndFadeState) {
    memory_registry::Clear();
    T_SSZovFree saver;
    const char* expected[] = {"img01", "img02", "img03", "img04", "img05", "img06",
                              "img07", "img08", "img09", "img10", "img11"};
    for (int n = 1; n <= 11; ++n) EXPECT_EQ(saver.ImageName(n), expected[n - 1]);
    EXPECT_EQ(saver.CurrentImage(), 0);
    EXPECT_EQ(TCrossFade().FadeStep(), 5);
    EXPECT_EQ(saver.FadePercent(), 5);
    EXPECT_EQ(TCrossFade().FadeDelay(), 50);
    EXPECT_FALSE(saver.Transitioning());
    ASSERT_TRUE(saver.CurrentBitmap().Empty() && saver.NextBitmap().Empty() && saver.WorkBitmap().Empty());
    EXPECT_EQ(saver.CurrentBitmap().Width(), 0);
    EXPECT_NE(&saver.CurrentBitmap(), &saver.NextBitmap());
}

struct SystemDirCase {
    const char* reported;
    const char* expected;
};

void PrintTo(const SystemDirCase& c, std::ostream* os) { *os << '"' << c.reported << '"'; }

class GetSystemDirTest : public ::testing::TestWithParam<SystemDirCase> {
protected:
    void TearDown() override { memory_system::SetSystemDirectory("C:\\windows\\system32"); }
};

TEST_P(GetSystemDirTest, EndsInExactlyOneBackslash) {
    memory_system::SetSystemDirectory(GetParam().reported);
    T_BaseScreenSaver saver;
    EXPECT_EQ(saver.FSystemDir, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Directories, GetSystemDirTest,
                         ::testing::Values(SystemDirCase{"C:\\WINDOWS\\system32", "C:\\WINDOWS\\system32\\"},
                                           SystemDirCase{"C:\\", "C:\\"}, SystemDirCase{"", ""},
                                           // longer than the 260-character buffer: the call fails
                                           SystemDirCase{
                                               "C:\\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                                               "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                                               "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                                               "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                                               "aaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                                               ""}));

TEST(CheckSingleInstance, SecondCheckHaltsWithExitCodeZero) {
    memory_system::ClearMarkers();
    T_BaseScreenSaver first, second;
    EXPECT_NO_THROW(first.CheckSingleInstance());
    try {
        second.CheckSingleInstance();
        FAIL() << "second saver was let through";
    } catch (const EHalt& halt) {
        EXPECT_EQ(halt.exitCode, 0);
    }
    memory_system::ClearMarkers();
}

}  // namespace
