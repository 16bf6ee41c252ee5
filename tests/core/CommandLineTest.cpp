#include <gtest/gtest.h>

#include "platform/CommandLine.h"
#include "platform/Exceptions.h"
#include "platform/StrUtils.h"
#include "platform/memory/System.h"
#include "saver/uSSZovFree.h"

namespace {

struct CommandLineCase {
    const char* arguments;  // what the host passes after the program's name
    int mode;
    std::int32_t handle;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << '"' << c.arguments << '"'; }

class ParseCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {
protected:
    void TearDown() override { memory_system::SetCommandLine("Veridane01.scr"); }
};

TEST_P(ParseCommandLineTest, GivesModeAndHandle) {
    const auto& c = GetParam();
    memory_system::SetCommandLine(std::string("\"C:\\Program Files\\Veridane01.scr\" ") + c.arguments);
    T_BaseScreenSaver saver;
    EXPECT_EQ(saver.FMode, c.mode) << "command line: " << c.arguments;
    EXPECT_EQ(saver.FWnd, c.handle) << "command line: " << c.arguments;
}

INSTANTIATE_TEST_SUITE_P(
    HostCommandLines, ParseCommandLineTest,
    ::testing::Values(CommandLineCase{"", 3, 0}, CommandLineCase{"/s", 3, 0}, CommandLineCase{"/S", 3, 0},
                      CommandLineCase{"-s", 3, 0}, CommandLineCase{"/", 3, 0}, CommandLineCase{"/x", 3, 0},
                      CommandLineCase{"s:99", 3, 99}, CommandLineCase{"/-s", 3, 0}, CommandLineCase{"-/s", 3, 0},
                      CommandLineCase{"c", 2, 0}, CommandLineCase{"/c", 2, 0}, CommandLineCase{"/c:5678", 2, 5678},
                      CommandLineCase{"/C:5678", 2, 5678}, CommandLineCase{"/c:", 2, 0},
                      CommandLineCase{"/config", 2, 0}, CommandLineCase{"/cancel", 2, 0},
                      CommandLineCase{"/p 1234", 1, 1234}, CommandLineCase{"/P 1234", 1, 1234},
                      CommandLineCase{"/l 77", 1, 77}, CommandLineCase{"/p", 1, 0}, CommandLineCase{"/p1234", 1, 0},
                      CommandLineCase{"/p:1234 99", 1, 1234}, CommandLineCase{"/p abc", 1, 0},
                      CommandLineCase{"/p $1F", 1, 31}, CommandLineCase{"/p 2147483648", 1, 0},
                      CommandLineCase{"/p -2147483648", 1, -2147483647 - 1}, CommandLineCase{"/a 132", 0, 132},
                      CommandLineCase{"  /p   \"1234\"  ", 1, 1234}, CommandLineCase{"\"/p\" 5", 1, 5},
                      CommandLineCase{"\"\" /a 7", 0, 7}));

TEST(ParseCommandLine, LeavesHandleUntouchedWithoutParameters) {
    memory_system::SetCommandLine("Veridane01.scr");
    T_BaseScreenSaver saver;
    std::int32_t handle = 4242;
    EXPECT_EQ(saver.ParseCommandLine(handle), 3);
    EXPECT_EQ(handle, 4242);
}

TEST(SplitCommandLine, QuotesGroupBlanksAndEmptyParametersAreDropped) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitCommandLine(""), V{});
    EXPECT_EQ(SplitCommandLine("   \t "), V{});
    EXPECT_EQ(SplitCommandLine("a.scr /p 12"), (V{"a.scr", "/p", "12"}));
    EXPECT_EQ(SplitCommandLine("\"C:\\My Dir\\a.scr\" /s"), (V{"C:\\My Dir\\a.scr", "/s"}));
    EXPECT_EQ(SplitCommandLine("a \"\" b"), (V{"a", "b"}));
    EXPECT_EQ(SplitCommandLine("a x\"y z\"w"), (V{"a", "xy zw"}));
    EXPECT_EQ(SplitCommandLine("a\t/c:1\r\n"), (V{"a", "/c:1"}));
}

TEST(ParamStr, CountsAfterTheProgramName) {
    memory_system::SetCommandLine("prog.scr /p 99");
    EXPECT_EQ(ParamCount(), 2);
    EXPECT_EQ(ParamStr(0), "prog.scr");
    EXPECT_EQ(ParamStr(2), "99");
    EXPECT_EQ(ParamStr(3), "");
    EXPECT_EQ(ParamStr(-1), "");
    memory_system::SetCommandLine("Veridane01.scr");
}

TEST(LowerCase, LowersAsciiLettersOnly) {
    EXPECT_EQ(LowerCase("/C:AZaz09[@`{"), "/c:azaz09[@`{");
    EXPECT_EQ(LowerCase("\xC9\xD1"), "\xC9\xD1");  // 1252 letters stay as they are
}

struct IntCase {
    const char* text;
    bool valid;
    std::int32_t value;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class StrToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTest, ConvertsOrRejects) {
    const auto& c = GetParam();
    const auto result = TryStrToInt(c.text);
    ASSERT_EQ(result.has_value(), c.valid) << '"' << c.text << '"';
    if (c.valid) {
        EXPECT_EQ(*result, c.value) << '"' << c.text << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntTest,
    ::testing::Values(IntCase{"0", true, 0}, IntCase{"1234", true, 1234}, IntCase{"   42", true, 42},
                      IntCase{"+7", true, 7}, IntCase{"-7", true, -7}, IntCase{"007", true, 7},
                      IntCase{"2147483647", true, 2147483647}, IntCase{"-2147483648", true, -2147483647 - 1},
                      IntCase{"$1F", true, 31}, IntCase{"$1f", true, 31}, IntCase{"x1F", true, 31},
                      IntCase{"X1f", true, 31}, IntCase{"0x1F", true, 31}, IntCase{"0X7fffffff", true, 2147483647},
                      IntCase{"-$10", true, -16}, IntCase{" -0x10", true, -16}, IntCase{"$0000000000000010", true, 16},
                      IntCase{"", false, 0}, IntCase{"   ", false, 0}, IntCase{"-", false, 0}, IntCase{"+", false, 0},
                      IntCase{"$", false, 0}, IntCase{"0x", false, 0}, IntCase{"x", false, 0}, IntCase{"12 ", false, 0},
                      IntCase{"1 2", false, 0}, IntCase{"\t12", false, 0}, IntCase{"12a", false, 0},
                      IntCase{"abc", false, 0}, IntCase{"1.5", false, 0}, IntCase{"--1", false, 0},
                      IntCase{"$G", false, 0}, IntCase{"0x-1", false, 0}, IntCase{"2147483648", false, 0},
                      IntCase{"-2147483649", false, 0}, IntCase{"$80000000", false, 0},
                      IntCase{"99999999999999999999", false, 0}, IntCase{"$FFFFFFFF", false, 0}));

TEST(StrToInt, RaisesConvertErrorWithTheText) {
    try {
        StrToInt("12x");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12x' is not a valid integer value");
    }
}

}  // namespace
