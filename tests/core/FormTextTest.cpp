#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms/FormText.h"
#include "tests/core/LangTestSupport.h"
#include "tests/support/FormFixtures.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

// A form class with a property of every kind.
TFormSchema TestSchema() {
    using K = TPropertyKind;
    TFormSchema schema;
    schema.Classes = {
        {"TBase", "", {{"Count", K::Integer, {}, TEventKind::Notify}}, false, {}},
        {"TThing",
         "TBase",
         {{"Flag", K::Boolean, {}, TEventKind::Notify},
          {"Ratio", K::Float, {}, TEventKind::Notify},
          {"Title", K::Text, {}, TEventKind::Notify},
          {"Font.Name", K::Text, {}, TEventKind::Notify},
          {"Mode", K::Enumeration, {"mOne", "mTwo"}, TEventKind::Notify},
          {"Tint", K::Color, {}, TEventKind::Notify},
          {"Style", K::Set, {"sBold", "sItalic"}, TEventKind::Notify},
          {"Data", K::Binary, {}, TEventKind::Notify},
          {"Lines", K::TextList, {}, TEventKind::Notify},
          {"OnGo", K::Event, {}, TEventKind::Notify},
          {"OnKey", K::Event, {}, TEventKind::KeyPress}},
         false,
         {}},
        {"TTestForm", "TThing", {}, true, {{"Go", TEventKind::Notify}, {"Key", TEventKind::KeyPress}}},
    };
    schema.Colors = {{"clRed", 0x0000FF}};
    return schema;
}

std::vector<std::uint8_t> NoFiles(const std::string& name) { throw std::runtime_error("cannot find " + name); }

TFormComponent Compile(const std::string& text, const TFormFileReader& files = NoFiles) {
    return CompileFormText(text, "test.txt", TestSchema(), files);
}

// The value that "Property = source" compiles to on the test form.
TFormValue CompiledValue(const std::string& property, const std::string& source) {
    const TFormComponent form = Compile("object f: TTestForm\n  " + property + " = " + source + "\nend\n");
    if (form.Properties.size() != 1) throw std::logic_error("expected one property");
    return form.Properties[0].Value;
}

TFormValue List(std::vector<TFormValue> items) {
    TFormValue list;
    list.Type = TValueType::vaList;
    list.Items = std::move(items);
    return list;
}

struct ValueCase {
    const char* What;
    std::string Property;
    std::string Source;
    TFormValue Expected;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.What; }

const ValueCase kValueCases[] = {
    {"decimal integer", "Count", "-12", TFormValue::Int(-12)},
    {"hexadecimal integer", "Count", "$7FFFFFFF", TFormValue::Int(0x7FFFFFFF)},
    {"negative hexadecimal", "Count", "-$10", TFormValue::Int(-16)},
    {"boolean", "Flag", "True", TFormValue::Boolean(true)},
    {"number", "Ratio", "0.25", TFormValue::Float(0.25)},
    {"number with exponent", "Ratio", "-1.5e3", TFormValue::Float(-1500)},
    {"integer where a number goes", "Ratio", "2", TFormValue::Float(2)},
    {"quoted text, doubled quote", "Title", "'It''s'", TFormValue::String("It's")},
    {"empty text", "Title", "''", TFormValue::String("")},
    {"UTF-8 text stays UTF-8", "Title", "'Espa\xC3\xB1ol'", TFormValue::String("Espa\xC3\xB1ol")},
    {"character codes", "Title", "'Espa'#241'ol'#$20AC", TFormValue::String("Espa\xC3\xB1ol\xE2\x82\xAC")},
    {"code beyond the BMP", "Title", "#128512", TFormValue::String("\xF0\x9F\x98\x80")},
    {"texts joined with + across lines", "Title", "'ab' +\n    'cd'", TFormValue::String("abcd")},
    {"text over 255 characters", "Title", "'" + std::string(300, 'x') + "'", TFormValue::String(std::string(300, 'x'))},
    {"dotted name", "Font.Name", "'Tahoma'", TFormValue::String("Tahoma")},
    {"enumeration", "Mode", "mTwo", TFormValue::Ident("mTwo")},
    {"colour name", "Tint", "clRed", TFormValue::Ident("clRed")},
    {"colour number", "Tint", "$00FF00", TFormValue::Int(0x00FF00)},
    {"set", "Style", "[sBold, sItalic]", TFormValue::Set({"sBold", "sItalic"})},
    {"empty set", "Style", "[]", TFormValue::Set({})},
    {"hex block across lines", "Data", "{0A1b\n  FF 00}", TFormValue::Binary({0x0A, 0x1B, 0xFF, 0x00})},
    {"empty binary", "Data", "{}", TFormValue::Binary({})},
    {"list of texts", "Lines", "(\n 'one'\n 'two' )", List({TFormValue::String("one"), TFormValue::String("two")})},
    {"handler", "OnGo", "Go", TFormValue::Ident("Go")},
    {"comment after a value", "Count", "5 // five", TFormValue::Int(5)},
};

class FormTextValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FormTextValues, CompileToTheStoredValue) {
    EXPECT_TRUE(CompiledValue(GetParam().Property, GetParam().Source) == GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FormTextValues, ::testing::ValuesIn(kValueCases));

TEST(FormText, BinaryFromAFileTakesItsBytes) {
    std::vector<std::string> asked;
    const auto files = [&](const std::string& name) {
        asked.push_back(name);
        return Bytes{1, 2, 3};
    };
    const TFormComponent form = Compile("object f: TTestForm\n  Data = { file 'LANGDATA.bin' }\nend", files);
    EXPECT_EQ(asked, std::vector<std::string>{"LANGDATA.bin"});
    EXPECT_TRUE(form.Properties.at(0).Value == TFormValue::Binary({1, 2, 3}));
}

TEST(FormText, ChildrenNestInOrder) {
    const TFormComponent form = Compile(
        "object f: TTestForm\n"
        "  Count = 1\n"
        "  object a: TThing\n"
        "    object b: TBase\n"
        "    end\n"
        "  end\n"
        "  object c: TBase\n"
        "    Count = 2\n"
        "  end\n"
        "end\n");
    const TFormComponent expected{
        "TTestForm",
        "f",
        {{"Count", TFormValue::Int(1)}},
        {{"TThing", "a", {}, {{"TBase", "b", {}, {}}}}, {"TBase", "c", {{"Count", TFormValue::Int(2)}}, {}}}};
    EXPECT_TRUE(form == expected);
}

struct ErrorCase {
    const char* What;
    std::string Source;
    std::string Message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.What; }

const ErrorCase kErrorCases[] = {
    {"unknown class", "object f: TTestForm\n  object a: TThang\n  end\nend", "test.txt:2: unknown class TThang"},
    {"root that is no form", "object f: TThing\nend", "test.txt:1: TThing is not a form class"},
    {"unknown property", "object f: TTestForm\n\n  Cuont = 1\nend",
     "test.txt:3: f.Cuont: TTestForm has no property Cuont"},
    {"property of a descendant", "object f: TTestForm\n  object a: TBase\n    Flag = True\n  end\nend",
     "test.txt:3: a.Flag: TBase has no property Flag"},
    {"unknown handler", "object f: TTestForm\n  OnGo = Went\nend",
     "test.txt:2: f.OnGo: TTestForm publishes no handler Went"},
    {"handler of another signature", "object f: TTestForm\n  OnGo = Key\nend",
     "test.txt:2: f.OnGo: Key is a TKeyPressEvent handler, OnGo takes a TNotifyEvent handler"},
    {"text for an integer", "object f: TTestForm\n  Count = '1'\nend", "test.txt:2: f.Count: expects a 32-bit integer"},
    {"integer beyond 32 bits", "object f: TTestForm\n  Count = 4294967296\nend",
     "test.txt:2: f.Count: expects a 32-bit integer"},
    {"unknown enumeration value", "object f: TTestForm\n  Mode = mThree\nend",
     "test.txt:2: f.Mode: mThree is not one of mOne, mTwo"},
    {"unknown set member", "object f: TTestForm\n  Style = [sBold, sWide]\nend",
     "test.txt:2: f.Style: sWide is not one of sBold, sItalic"},
    {"set member twice", "object f: TTestForm\n  Style = [sBold, sBold]\nend",
     "test.txt:2: f.Style: sBold is in the set twice"},
    {"unknown colour", "object f: TTestForm\n  Tint = clCoal\nend", "test.txt:2: f.Tint: clCoal is not a colour name"},
    {"text in a list of texts", "object f: TTestForm\n  Lines = ('a' 1)\nend",
     "test.txt:2: f.Lines: expects a list of texts"},
    {"property set twice", "object f: TTestForm\n  Count = 1\n  Count = 2\nend", "test.txt:3: Count is set twice"},
    {"component name twice", "object f: TTestForm\n  object a: TBase\n  end\n  object a: TBase\n  end\nend",
     "test.txt:4: a component named a already exists"},
    {"object without end", "object f: TTestForm\n  Count = 1\n", "test.txt:3: object f has no end"},
    {"text after the end", "object f: TTestForm\nend\nend", "test.txt:3: text after the form's end"},
    {"no colon", "object f TTestForm\nend", "test.txt:1: expected ':' after the component's name"},
    {"no =", "object f: TTestForm\n  Count 1\nend", "test.txt:2: expected '=' after Count"},
    {"no value", "object f: TTestForm\n  Count =\nend", "test.txt:3: expected a value for Count"},
    {"+ without a text after it", "object f: TTestForm\n  Title = 'ab' + 1\nend",
     "test.txt:2: expected a text after +"},
    {"unclosed quote", "object f: TTestForm\n  Title = 'abc\nend", "test.txt:2: text without a closing quote"},
    {"bad character code", "object f: TTestForm\n  Title = #55296\nend",
     "test.txt:2: # must be followed by a character code"},
    {"invalid UTF-8", "object f: TTestForm\n  Title = '\xC3('\nend", "test.txt:2: text that is not valid UTF-8"},
    {"odd hex digits", "object f: TTestForm\n  Data = {ABC}\nend",
     "test.txt:2: hexadecimal data with an odd number of digits"},
    {"not hex", "object f: TTestForm\n  Data = {AG}\nend", "test.txt:2: 'G' in hexadecimal data"},
    {"unclosed binary", "object f: TTestForm\n  Data = {AB\nend", "test.txt:2: binary data without a closing }"},
    {"missing file", "object f: TTestForm\n  Data = {file 'gone.bin'}\nend", "test.txt:2: cannot find gone.bin"},
    {"malformed file reference", "object f: TTestForm\n  Data = {file gone.bin}\nend",
     "test.txt:2: expected {file 'name'}"},
    {"stray character", "object f: TTestForm\n  Count = 1;\nend", "test.txt:2: unexpected character ';'"},
    {"malformed number", "object f: TTestForm\n  Count = 12ab\nend", "test.txt:2: a malformed number"},
    {"dotted value", "object f: TTestForm\n  Mode = m.One\nend", "test.txt:2: a value cannot be the dotted name m.One"},
    {"dotted component name", "object f: TTestForm\n  object a.b: TBase\n  end\nend",
     "test.txt:2: a component name cannot hold a dot"},
};

class FormTextErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FormTextErrors, NameTheFileAndLine) {
    EXPECT_EQ(MessageOf<EFormTextError>([&] { Compile(GetParam().Source); }), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(Table, FormTextErrors, ::testing::ValuesIn(kErrorCases));

std::string SourceFile(const std::string& path) {
    std::ifstream in(std::string(VD_SOURCE_DIR) + "/" + path, std::ios::binary);
    if (!in) throw std::runtime_error("missing " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FormText, FullScreenDescriptionCompilesToTheWindowsStoredForm) {
    const TFormComponent form =
        CompileFormText(SourceFile("resources/forms/TFRM_SSVIEW.txt"), "TFRM_SSVIEW.txt", ProgramFormSchema(), NoFiles);
    EXPECT_TRUE(form == ExpectedSsViewForm());
}

}  // namespace
