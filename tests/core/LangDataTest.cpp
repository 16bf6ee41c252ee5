#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/lang/LangData.h"
#include "tests/core/LangTestSupport.h"

using namespace std::string_literals;

namespace {

TLangDataEntry Read(const std::vector<std::uint8_t>& bytes) { return ReadLangData(bytes.data(), bytes.size()); }

TEST(LangData, TheDialogsEntriesCarryTheIdTable) {
    const auto stored = ReadGenerated("LANGDATA.bin");
    EXPECT_EQ(stored.size(), 941u);
    const TLangDataEntry root = Read(stored);

    EXPECT_EQ(root.Name, "frmConfig");
    EXPECT_EQ(root.Properties, (std::vector<TLangDataProperty>{{1, "Caption"}}));
    std::vector<std::string> childNames;
    for (const TLangDataEntry& child : root.Children) {
        childNames.push_back(child.Name);
        EXPECT_TRUE(child.Children.empty()) << child.Name;
    }
    EXPECT_EQ(childNames, DialogComponentNames());

    // Each id of the table on its component's Caption; every other entry without properties.
    std::map<std::string, std::vector<TLangDataProperty>> expected;
    for (const DialogCaption& caption : DialogCaptions())
        if (caption.Component != root.Name) expected[caption.Component] = {{caption.Id, "Caption"}};
    for (const TLangDataEntry& child : root.Children) EXPECT_EQ(child.Properties, expected[child.Name]) << child.Name;
}

TEST(LangData, TheStoredEntriesAreWrittenAgainByteForByte) {
    const auto stored = ReadGenerated("LANGDATA.bin");
    EXPECT_EQ(WriteLangData(Read(stored)), stored);
}

TEST(LangData, FlagsCountsAndNamesOfSmallEntries) {
    const struct {
        const char* What;
        TLangDataEntry Entry;
        std::string Bytes;
    } cases[] = {
        {"no properties, no children",
         {"A", {}, {}},
         "\x01\x00"
         "A"
         "\x00"
         "\x00"s},
        {"one property",
         {"A", {{5, "C"}}, {}},
         "\x01\x00"
         "A"
         "\x01"
         "\x01\x00\x00\x00"
         "\x05\x00\x00\x00"
         "\x01\x00"
         "C"
         "\x00"s},
        {"one child",
         {"A", {}, {{"B", {}, {}}}},
         "\x01\x00"
         "A"
         "\x00"
         "\x01"
         "\x01\x00\x00\x00"
         "\x01\x00"
         "B"
         "\x00\x00"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(WriteLangData(c.Entry), BytesOf(c.Bytes));
        EXPECT_EQ(Read(BytesOf(c.Bytes)), c.Entry);
    }
}

TEST(LangData, NestedEntriesAndPropertyPathsSurviveARoundTrip) {
    const TLangDataEntry root{
        "frmOther",
        {{1, "Caption"}, {2, "Hint"}},
        {{"pnl", {{3, "Font.Name"}}, {{"lst", {{4, "Items[0]"}, {5, "Items[1]"}}, {}}, {"btn", {}, {}}}},
         {"lbl", {{600000, "Caption"}}, {}}},
    };
    EXPECT_EQ(Read(WriteLangData(root)), root);
}

TEST(LangData, EveryCutIsAShortStream) {
    const auto stored = ReadGenerated("LANGDATA.bin");
    for (std::size_t length = 0; length < stored.size(); ++length) {
        const std::vector<std::uint8_t> cut(stored.begin(), stored.begin() + std::ptrdiff_t(length));
        EXPECT_THROW(Read(cut), EStreamError) << length;
    }
}

}  // namespace

namespace {

// An entry named "x" whose only child is the next level, `levels` deep.
TLangDataEntry Chain(int levels) {
    TLangDataEntry entry{"x", {}, {}};
    for (int i = 1; i < levels; ++i) entry = TLangDataEntry{"x", {}, {entry}};
    return entry;
}

TEST(LangData, NestingIsBoundedAndListsMustFitTheStream) {
    EXPECT_EQ(Read(WriteLangData(Chain(kMaxLangDataNesting))), Chain(kMaxLangDataNesting));
    EXPECT_THROW(Read(WriteLangData(Chain(kMaxLangDataNesting + 1))), EStreamError);
    // Name "a", properties flag 1 with a count beyond the stream, or negative.
    for (const std::int32_t count : {0x7FFFFFFF, 2, -1}) {
        SCOPED_TRACE(count);
        std::vector<std::uint8_t> bytes{1, 0, 'a', 1};
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(std::uint32_t(count) >> shift));
        bytes.insert(bytes.end(), {1, 0, 0, 0, 1, 0, 'C', 0});  // one property, then "no children"
        EXPECT_THROW(Read(bytes), EStreamError);
    }
}

}  // namespace
