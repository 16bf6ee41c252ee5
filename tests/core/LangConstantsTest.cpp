#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/lang/LangConstants.h"
#include "tests/core/LangTestSupport.h"

using namespace std::string_literals;

namespace {

TLangConstants Read(const std::vector<std::uint8_t>& bytes) { return ReadConstants(bytes.data(), bytes.size(), 1252); }

std::vector<std::string> Names(const TLangConstants& constants) {
    std::vector<std::string> names;
    for (const auto& entry : constants) names.push_back(entry.first);
    return names;
}

TEST(LangConstants, TheStoredTableReadsBackAndIsWrittenAgainByteForByte) {
    const auto stored = ReadGenerated("DKLANG_CONSTS.bin");
    const TLangConstants constants = Read(stored);
    const struct {
        const char* Name;
        std::u16string Text;
    } expected[] = {{"cInfoEnded", u"Ready."},
                    {"cInfoSelect", u"Click on one image to select it."},
                    {"cInfoWait", u"Wait until the wallpaper is placed."}};
    ASSERT_EQ(constants.size(), 3u);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.Name);
        ASSERT_EQ(constants.count(e.Name), 1u);
        EXPECT_EQ(constants.at(e.Name).DefaultText, e.Text);
        EXPECT_EQ(constants.at(e.Name).Text, e.Text);
    }
    EXPECT_EQ(WriteConstants(constants, true), stored);
}

TEST(LangConstants, OldVersionsHoldEightBitTextsAndNoFlag) {
    // count 2; "cB" = "n\xE1o" (3 bytes); "ca" = "\xF1" (1 byte): out of order on purpose.
    const std::string records =
        "\x02\x00\x00\x00"
        "\x02\x00"
        "cB"
        "\x03\x00"
        "n\xE1o"
        "\x02\x00"
        "ca"
        "\x01\x00"
        "\xF1"s;
    for (const char version : {'\x00', '\x01'}) {
        SCOPED_TRACE(int(version));
        const TLangConstants constants = Read(BytesOf(version + records));
        EXPECT_EQ(Names(constants), (std::vector<std::string>{"ca", "cB"}));
        EXPECT_EQ(constants.at("cB").Text, u"náo");
        EXPECT_EQ(constants.at("ca").DefaultText, u"ñ");
    }
}

TEST(LangConstants, RecordsTakeTheirSortedPlaceWhateverTheirStoredOrder) {
    // version 2, flag 0, count 2: "zeta" = "z", then "Alpha" = "a".
    const std::string stored =
        "\x02\x00"
        "\x02\x00\x00\x00"
        "\x04\x00"
        "zeta"
        "\x01\x00"
        "z\x00"
        "\x05\x00"
        "Alpha"
        "\x01\x00"
        "a\x00"s;
    const TLangConstants constants = Read(BytesOf(stored));
    EXPECT_EQ(Names(constants), (std::vector<std::string>{"Alpha", "zeta"}));
    const std::string written =
        "\x02\x00"
        "\x02\x00\x00\x00"
        "\x05\x00"
        "Alpha"
        "\x01\x00"
        "a\x00"
        "\x04\x00"
        "zeta"
        "\x01\x00"
        "z\x00"
        "\x00\x00"s;
    EXPECT_EQ(WriteConstants(constants, false), BytesOf(written));
}

TEST(LangConstants, NoOrANegativeCountGivesAnEmptyTable) {
    EXPECT_TRUE(Read(BytesOf("\x02\x01\x00\x00\x00\x00"s)).empty());
    EXPECT_TRUE(Read(BytesOf("\x02\x01\xFF\xFF\xFF\xFF"s)).empty());
}

TEST(LangConstants, LaterStreamVersionsAreRefused) {
    for (const int version : {3, 255}) {
        const std::vector<std::uint8_t> stored{std::uint8_t(version), 1, 0, 0, 0, 0};
        EXPECT_EQ(MessageOf<EDKLangError>([&] { Read(stored); }),
                  "Stream version (" + std::to_string(version) + ") is greater than the current one (2)");
    }
}

TEST(LangConstants, EveryCutThroughTheRecordsIsAShortStream) {
    const auto stored = ReadGenerated("DKLANG_CONSTS.bin");
    const std::size_t recordsEnd = stored.size() - 2;  // the two closing zero bytes are not read
    for (std::size_t length = 0; length < recordsEnd; ++length) {
        const std::vector<std::uint8_t> cut(stored.begin(), stored.begin() + std::ptrdiff_t(length));
        EXPECT_THROW(Read(cut), EStreamError) << length;
    }
    const std::vector<std::uint8_t> withoutTail(stored.begin(), stored.begin() + std::ptrdiff_t(recordsEnd));
    EXPECT_EQ(Read(withoutTail).size(), 3u);
}

}  // namespace
