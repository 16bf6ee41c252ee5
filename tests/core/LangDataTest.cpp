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
    for (const TLangDataEntry& child : root.Children)
        EXPECT_EQ(child.Properties, expected[child.Name]) << child.Name;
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
        {"no properties, no children", {"A", {}, {}}, "\x01\x00" "A" "\x00" "\x00"s},
        {"one property", {"A", {{5, "C"}}, {}},
         "\x01\x00" "A" "\x01" "\x01\x00\x00\x00" "\x05\x00\x00\x00" "\x01\x00" "C" "\x00"s},
        {"one child", {"A", {}, {{"B", {}, {}}}},
         "\x01\x00" "A" "\x00" "\x01" "\x01\x00\x00\x00" "\x01\x00" "B" "\x00\x00"s},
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
