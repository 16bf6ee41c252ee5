#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/forms/FormStream.h"
#include "tests/core/LangTestSupport.h"
#include "tests/support/FormFixtures.h"

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Short(const std::string& text) {
    Bytes bytes(text.size() + 1, std::uint8_t(text.size()));
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    return bytes;
}

// A stream of one component TX "x" up to its property P's value.
Bytes UpToValue() { return Concat({BytesOf("TPF0"), Short("TX"), Short("x"), Short("P")}); }
// The whole stream with P holding the value bytes.
Bytes OneProperty(const Bytes& value) { return Concat({UpToValue(), value, {0, 0}}); }

TFormComponent WithProperty(TFormValue value) { return {"TX", "x", {{"P", std::move(value)}}, {}}; }

TFormValue ListOf(std::vector<TFormValue> items) {
    TFormValue list;
    list.Type = TValueType::vaList;
    list.Items = std::move(items);
    return list;
}

TFormValue Wide(std::u16string text) {
    TFormValue value;
    value.Type = TValueType::vaWString;
    value.WideText = std::move(text);
    return value;
}

TFormValue Tagged(TValueType type, std::string text = {}) {
    TFormValue value;
    value.Type = type;
    value.Text = std::move(text);
    return value;
}

TFormValue Int64(std::int64_t v) {
    TFormValue value;
    value.Type = TValueType::vaInt64;
    value.Integer = v;
    return value;
}

TFormValue Collection() {
    TFormValue value;
    value.Type = TValueType::vaCollection;
    value.Collection = {{std::nullopt, {{"Caption", TFormValue::String("a")}}}, {7, {}}};
    return value;
}

struct TagCase {
    const char* What;
    TFormValue Value;
    Bytes Stored;  // the tag and the value's bytes
};

const TagCase kTagCases[] = {
    {"list, nested", ListOf({TFormValue::Int(1), ListOf({})}), {1, 2, 1, 1, 0, 0}},
    {"8-bit integer", TFormValue::Int(-2), {2, 0xFE}},
    {"16-bit integer", TFormValue::Int(347), {3, 0x5B, 0x01}},
    {"32-bit integer", TFormValue::Int(-70000), {4, 0x90, 0xEE, 0xFE, 0xFF}},
    {"extended", TFormValue::Float(1.0), {5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
    {"string", TFormValue::String("Hi"), {6, 2, 'H', 'i'}},
    {"identifier", TFormValue::Ident("bsNone"), Concat({{7}, Short("bsNone")})},
    {"false", TFormValue::Boolean(false), {8}},
    {"true", TFormValue::Boolean(true), {9}},
    {"binary", TFormValue::Binary({0, 0xFF, 0x10}), {10, 3, 0, 0, 0, 0, 0xFF, 0x10}},
    {"set", TFormValue::Set({"fsBold", "fsItalic"}), Concat({{11}, Short("fsBold"), Short("fsItalic"), {0}})},
    {"empty set", TFormValue::Set({}), {11, 0}},
    {"long string", TFormValue::String(std::string(256, 'a')), Concat({{12, 0, 1, 0, 0}, Bytes(256, 'a')})},
    {"nil", Tagged(TValueType::vaNil), {13}},
    {"collection, items with and without index", Collection(),
     Concat({{14, 1}, Short("Caption"), {6, 1, 'a', 0}, {2, 7, 1, 0}, {0}})},
    {"wide string", Wide(u"A\u00F1"), {18, 2, 0, 0, 0, 'A', 0, 0xF1, 0}},
    {"64-bit integer", Int64(std::int64_t(1) << 40), {19, 0, 0, 0, 0, 0, 1, 0, 0}},
    {"UTF-8 string", TFormValue::String("Espa\xC3\xB1ol"), Concat({{20, 8, 0, 0, 0}, BytesOf("Espa\xC3\xB1ol")})},
};

void PrintTo(const TagCase& c, std::ostream* os) { *os << c.What; }

class FormStreamTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(FormStreamTags, WritesTheLayoutAndReadsItBack) {
    const TagCase& c = GetParam();
    const Bytes stored = OneProperty(c.Stored);
    EXPECT_EQ(WriteFormStream(WithProperty(c.Value)), stored);
    EXPECT_TRUE(ReadFormStream(stored.data(), stored.size()) == WithProperty(c.Value));
}

INSTANTIATE_TEST_SUITE_P(EachTag, FormStreamTags, ::testing::ValuesIn(kTagCases));

TEST(FormStream, ComponentsNestWithAZeroAfterEachList) {
    const TFormComponent tree{
        "TA", "a", {{"P", TFormValue::Int(1)}}, {{"TB", "b", {}, {{"TC", "", {}, {}}}}, {"TB", "d", {}, {}}}};
    const Bytes expected = Concat({BytesOf("TPF0"),
                                   Short("TA"),
                                   Short("a"),
                                   Short("P"),
                                   {2, 1},
                                   {0},  // a's properties
                                   Short("TB"),
                                   Short("b"),
                                   {0},  // b, no properties
                                   Short("TC"),
                                   Short(""),
                                   {0},
                                   {0},  // c: unnamed, no children
                                   {0},  // b's children end
                                   Short("TB"),
                                   Short("d"),
                                   {0},
                                   {0},    // d
                                   {0}});  // a's children end
    EXPECT_EQ(WriteFormStream(tree), expected);
    EXPECT_TRUE(ReadFormStream(expected.data(), expected.size()) == tree);
}

TEST(FormStream, GeneratedFullScreenFormReadsAsDescribed) {
    const Bytes stored = ReadGenerated("TFRM_SSVIEW.bin");
    EXPECT_TRUE(ReadFormStream(stored.data(), stored.size()) == ExpectedSsViewForm());
    EXPECT_EQ(WriteFormStream(ExpectedSsViewForm()), stored);
}

TEST(FormStream, ValueConstructorsPickTheNarrowestTag) {
    const std::pair<std::int64_t, TValueType> integers[] = {
        {127, TValueType::vaInt8},
        {-128, TValueType::vaInt8},
        {128, TValueType::vaInt16},
        {-32768, TValueType::vaInt16},
        {32768, TValueType::vaInt32},
        {INT32_MIN, TValueType::vaInt32},
        {std::int64_t(INT32_MAX) + 1, TValueType::vaInt64},
    };
    for (const auto& [value, tag] : integers) EXPECT_EQ(TFormValue::Int(value).Type, tag) << value;
    EXPECT_EQ(TFormValue::String(std::string(255, 'a')).Type, TValueType::vaString);
    EXPECT_EQ(TFormValue::String(std::string(256, 'a')).Type, TValueType::vaLString);
    EXPECT_EQ(TFormValue::String("A\xC3\xB1").Type, TValueType::vaUTF8String);
}

TEST(FormStream, TextsOfEveryTagReadAsUnicode) {
    EXPECT_EQ(Tagged(TValueType::vaString, "Espa\xF1ol").AsText(), u"Español");  // 8-bit: code page 1252
    EXPECT_EQ(Tagged(TValueType::vaLString, "\x80").AsText(), u"€");
    EXPECT_EQ(Tagged(TValueType::vaUTF8String, "Espa\xC3\xB1ol").AsText(), u"Español");
    EXPECT_EQ(Wide(u"\U0001F600").AsText(), u"\U0001F600");
    EXPECT_THROW(TFormValue::Ident("x").AsText(), EReadError);
    EXPECT_THROW(TFormValue::String("x").AsInteger(), EReadError);
    EXPECT_THROW(TFormValue::Int(1).AsBoolean(), EReadError);
}

TEST(FormStream, ExtendedHoldsDoublesExactly) {
    for (const double value :
         {0.0, -0.0, 1.0, -2.5, 0.1, 1e300, -1e-300, 4.9e-324, std::numeric_limits<double>::infinity()}) {
        const double back = ExtendedToDouble(DoubleToExtended(value));
        EXPECT_EQ(back, value);
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << value;
    }
    EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")))));
    // -2.5 = -1.25 x 2^1: exponent 16384 with the sign bit, mantissa 1010...
    EXPECT_EQ(DoubleToExtended(-2.5), (Bytes{0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}));
}

TEST(FormStream, WriterRefusesWhatTheLayoutCannotHold) {
    EXPECT_THROW(WriteFormStream({"TX", std::string(256, 'n'), {}, {}}), EStreamError);
    EXPECT_THROW(WriteFormStream({"", "x", {}, {}}), EStreamError);
    EXPECT_THROW(WriteFormStream(WithProperty(Tagged(TValueType::vaIdent, std::string(256, 'i')))), EStreamError);
    TFormValue wide = TFormValue::Int(300);
    wide.Type = TValueType::vaInt8;
    EXPECT_THROW(WriteFormStream(WithProperty(wide)), EStreamError);
    EXPECT_THROW(WriteFormStream(WithProperty(Tagged(TValueType(15)))), EStreamError);
}

// ---- Untrusted input

Bytes Repeated(const Bytes& piece, int times) {
    Bytes all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

// depth components, each the only child of the one before.
Bytes NestedComponents(int depth) {
    return Concat({BytesOf("TPF0"), Repeated(Concat({Short("TX"), Short(""), {0}}), depth), Bytes(depth, 0)});
}

struct BadStreamCase {
    const char* What;
    Bytes Stored;
    std::string Message;
};

const BadStreamCase kBadStreams[] = {
    {"empty", {}, "at byte 0: the stream ends inside the signature"},
    {"wrong signature", Concat({BytesOf("TPF1"), Short("TX"), Short("x"), {0, 0}}),
     "at byte 4: the signature is not TPF0"},
    {"no root", BytesOf("TPF0"), "at byte 4: the stream ends inside a class name"},
    {"empty class name", Concat({BytesOf("TPF0"), {0}}), "at byte 5: a component without a class name"},
    {"class name past the end", Concat({BytesOf("TPF0"), {9}, BytesOf("TX")}),
     "at byte 5: the stream ends inside a class name"},
    {"no end of properties", Concat({BytesOf("TPF0"), Short("TX"), Short("x")}),
     "at byte 9: the stream ends inside a property name"},
    {"no end of children", Concat({BytesOf("TPF0"), Short("TX"), Short("x"), {0}}),
     "at byte 10: the stream ends before the end of the children"},
    {"property without value", UpToValue(), "at byte 11: the stream ends inside a value tag"},
    {"unknown tag", OneProperty({15}), "at byte 11: unknown value tag 15"},
    {"terminator as value", OneProperty({0}), "at byte 11: unknown value tag 0"},
    {"tag above the last", OneProperty({21}), "at byte 11: unknown value tag 21"},
    {"short integer", Concat({UpToValue(), {4, 1, 2}}), "the stream ends inside a 32-bit integer"},
    {"short extended", Concat({UpToValue(), {5, 1, 2}}), "the stream ends inside an extended value"},
    {"string past the end", Concat({UpToValue(), {6, 200, 'a'}}), "at byte 13: the stream ends inside a string"},
    {"binary of 4 GB", OneProperty({10, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}),
     "at byte 16: the stream ends inside binary data"},
    {"wide string of 2G units", OneProperty({18, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}),
     "at byte 16: the stream ends inside a wide string"},
    {"long string past the end", Concat({UpToValue(), {12, 3, 0, 0, 0, 'a'}}), "the stream ends inside a long string"},
    {"invalid UTF-8", OneProperty({20, 2, 0, 0, 0, 0xC3, 'x'}), "a UTF-8 string that is not valid UTF-8"},
    {"set without end", Concat({UpToValue(), {11}, Short("a")}), "the stream ends inside a set member"},
    {"list without end", Concat({UpToValue(), {1, 2, 1}}), "the stream ends before the end of a list"},
    {"collection item neither list nor index", OneProperty({14, 6, 1, 'a', 0}),
     "a collection item that neither is a list nor has an index"},
    {"collection index without list", OneProperty({14, 2, 5, 9, 0}),
     "at byte 14: a collection item index not followed by a list"},
    {"lists nested without end", Concat({UpToValue(), Bytes(100000, 1)}), "nesting deeper than 32 levels"},
    {"collections nested without end", Concat({UpToValue(), Repeated(Concat({{14, 1}, Short("P")}), 50000)}),
     "nesting deeper than 32 levels"},
    {"components nested too deep", NestedComponents(kMaxFormNesting + 1), "nesting deeper than 32 levels"},
    {"bytes after the root", Concat({OneProperty({9}), {0}}), "at byte 14: bytes follow the root component"},
};

void PrintTo(const BadStreamCase& c, std::ostream* os) { *os << c.What; }

class FormStreamBadInput : public ::testing::TestWithParam<BadStreamCase> {};

TEST_P(FormStreamBadInput, RaisesAReadErrorSayingWhere) {
    const BadStreamCase& c = GetParam();
    const std::string message = MessageOf<EReadError>([&] { ReadFormStream(c.Stored.data(), c.Stored.size()); });
    EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    EXPECT_EQ(message.rfind("Invalid form stream at byte ", 0), 0u) << message;
}

INSTANTIATE_TEST_SUITE_P(Table, FormStreamBadInput, ::testing::ValuesIn(kBadStreams));

TEST(FormStream, NestingUpToTheBoundReads) {
    const Bytes deepest = NestedComponents(kMaxFormNesting);
    EXPECT_NO_THROW(ReadFormStream(deepest.data(), deepest.size()));
}

TEST(FormStream, EveryTruncationOfTheGeneratedFormIsRefused) {
    const Bytes stored = ReadGenerated("TFRM_SSVIEW.bin");
    for (std::size_t size = 0; size < stored.size(); ++size) {
        const Bytes cut(stored.begin(), stored.begin() + std::ptrdiff_t(size));  // exact size: ASan sees any overread
        EXPECT_THROW(ReadFormStream(cut.data(), cut.size()), EReadError) << size << " bytes";
    }
}

}  // namespace
