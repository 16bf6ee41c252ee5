#include "platform/forms/FormText.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <set>

#include "platform/Utf8.h"

namespace {

enum class TTokenKind { Name, Integer, Number, Text, Braces, Symbol, End };

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    std::string Text;  // Name, Symbol; Text: the UTF-8 characters; Braces: what lies between them
    std::int64_t Integer = 0;
    double Number = 0;
    int Line = 0;
};

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

class TFormTextCompiler {
public:
    TFormTextCompiler(std::string_view text, const std::string& fileName, const TFormSchema& schema,
                      const TFormFileReader& readFile)
        : FText(text), FFileName(fileName), FSchema(schema), FReadFile(readFile) {
        Advance();
    }

    TFormComponent Form() {
        TFormComponent root = Object(1);
        if (FToken.Kind != TTokenKind::End) Fail(FToken.Line, "text after the form's end");
        return root;
    }

private:
    [[noreturn]] void Fail(int line, const std::string& why) const {
        throw EFormTextError(FFileName + ":" + std::to_string(line) + ": " + why);
    }

    // ---- Tokens

    void SkipBlanksAndComments() {
        while (FPosition < FText.size()) {
            const char c = FText[FPosition];
            if (c == '\n') {
                ++FLine;
                ++FPosition;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++FPosition;
            } else if (FText.compare(FPosition, 2, "//") == 0) {
                while (FPosition < FText.size() && FText[FPosition] != '\n') ++FPosition;
            } else {
                return;
            }
        }
    }

    void Advance() {
        SkipBlanksAndComments();
        FToken = TToken{};
        FToken.Line = FLine;
        if (FPosition == FText.size()) return;
        const char c = FText[FPosition];
        if (IsNameStart(c)) {
            const std::size_t start = FPosition;
            while (FPosition < FText.size() && IsNameChar(FText[FPosition])) ++FPosition;
            FToken.Kind = TTokenKind::Name;
            FToken.Text = std::string(FText.substr(start, FPosition - start));
        } else if (c == '\'' || c == '#') {
            TextToken();
        } else if (c == '{') {
            const std::size_t close = FText.find('}', FPosition);
            if (close == std::string_view::npos) Fail(FLine, "binary data without a closing }");
            FToken.Kind = TTokenKind::Braces;
            FToken.Text = std::string(FText.substr(FPosition + 1, close - FPosition - 1));
            for (const char inside : FToken.Text) FLine += inside == '\n';
            FPosition = close + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '$' ||
                   (c == '-' && FPosition + 1 < FText.size() &&
                    (std::isdigit(static_cast<unsigned char>(FText[FPosition + 1])) || FText[FPosition + 1] == '$'))) {
            NumberToken();
        } else if (std::string_view(":=[](),+").find(c) != std::string_view::npos) {
            FToken.Kind = TTokenKind::Symbol;
            FToken.Text = std::string(1, c);
            ++FPosition;
        } else {
            Fail(FLine, std::string("unexpected character '") + c + "'");
        }
    }

    // Quoted pieces and #n characters, written side by side: 'Espa'#241'ol'.
    void TextToken() {
        FToken.Kind = TTokenKind::Text;
        while (FPosition < FText.size() && (FText[FPosition] == '\'' || FText[FPosition] == '#')) {
            if (FText[FPosition] == '#') {
                ++FPosition;
                const std::optional<std::int64_t> code = Digits();
                if (!code || *code <= 0 || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF))
                    Fail(FLine, "# must be followed by a character code");
                std::u16string unit;
                if (*code >= 0x10000)
                    unit = {char16_t(0xD800 + ((*code - 0x10000) >> 10)),
                            char16_t(0xDC00 + ((*code - 0x10000) & 0x3FF))};
                else
                    unit = {char16_t(*code)};
                FToken.Text += Utf16ToUtf8(unit);
                continue;
            }
            for (++FPosition;; ++FPosition) {
                if (FPosition == FText.size() || FText[FPosition] == '\n') Fail(FLine, "text without a closing quote");
                if (FText[FPosition] == '\'') {
                    if (FPosition + 1 < FText.size() && FText[FPosition + 1] == '\'') {
                        FToken.Text += '\'';
                        ++FPosition;
                        continue;
                    }
                    ++FPosition;
                    break;
                }
                FToken.Text += FText[FPosition];
            }
        }
        if (!IsValidUtf8(FToken.Text)) Fail(FLine, "text that is not valid UTF-8");
    }

    // Decimal digits, or hexadecimal ones after $; nothing when there are none or too many.
    std::optional<std::int64_t> Digits() {
        const bool hex = FPosition < FText.size() && FText[FPosition] == '$';
        if (hex) ++FPosition;
        const std::size_t start = FPosition;
        while (FPosition < FText.size() && (hex ? std::isxdigit(static_cast<unsigned char>(FText[FPosition]))
                                                : std::isdigit(static_cast<unsigned char>(FText[FPosition]))))
            ++FPosition;
        const std::string digits(FText.substr(start, FPosition - start));
        if (digits.empty() || digits.size() > (hex ? 16 : 18)) return std::nullopt;
        return std::int64_t(std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10));
    }

    void NumberToken() {
        const std::size_t start = FPosition;
        const bool negative = FText[FPosition] == '-';
        if (negative) ++FPosition;
        const bool hex = FText[FPosition] == '$';
        const std::optional<std::int64_t> whole = Digits();
        if (!whole) Fail(FLine, "a number with too many digits");
        if (!hex && FPosition < FText.size() &&
            (FText[FPosition] == '.' || FText[FPosition] == 'e' || FText[FPosition] == 'E')) {
            const std::string number(FText.substr(start, 64));
            char* end = nullptr;
            FToken.Number = std::strtod(number.c_str(), &end);
            FPosition = start + std::size_t(end - number.c_str());
            FToken.Kind = TTokenKind::Number;
        } else {
            FToken.Integer = negative ? -*whole : *whole;
            FToken.Kind = TTokenKind::Integer;
        }
        if (FPosition < FText.size() && IsNameChar(FText[FPosition])) Fail(FLine, "a malformed number");
    }

    bool At(TTokenKind kind, std::string_view text = {}) const {
        return FToken.Kind == kind && (text.empty() || FToken.Text == text);
    }

    std::string Expect(TTokenKind kind, const std::string& what, std::string_view text = {}) {
        if (!At(kind, text)) Fail(FToken.Line, "expected " + what);
        std::string found = FToken.Text;
        Advance();
        return found;
    }

    // ---- Components

    TFormComponent Object(int depth) {
        if (depth > kMaxFormNesting)
            Fail(FToken.Line, "objects nest deeper than " + std::to_string(kMaxFormNesting) + " levels");
        const int line = FToken.Line;
        Expect(TTokenKind::Name, "object", "object");
        TFormComponent component;
        component.Name = Expect(TTokenKind::Name, "the component's name");
        Expect(TTokenKind::Symbol, "':' after the component's name", ":");
        component.ClassName = Expect(TTokenKind::Name, "the component's class");
        const TClassSchema* cls = FSchema.FindClass(component.ClassName);
        if (!cls) Fail(line, "unknown class " + component.ClassName);
        if (!FForm) {
            if (!cls->IsForm) Fail(line, component.ClassName + " is not a form class");
            FForm = cls;
        }
        if (component.Name.find('.') != std::string::npos) Fail(line, "a component name cannot hold a dot");
        if (!FNames.insert(component.Name).second)
            Fail(line, "a component named " + component.Name + " already exists");

        std::set<std::string> assigned;
        while (!At(TTokenKind::Name, "end")) {
            if (At(TTokenKind::Name, "object")) {
                component.Children.push_back(Object(depth + 1));
                continue;
            }
            const int propertyLine = FToken.Line;
            if (At(TTokenKind::End)) Fail(propertyLine, "object " + component.Name + " has no end");
            TFormProperty property;
            property.Name = Expect(TTokenKind::Name, "a property name, object or end");
            Expect(TTokenKind::Symbol, "'=' after " + property.Name, "=");
            property.Value = Value(property.Name, depth);
            const TPropertySchema* declared = FSchema.FindProperty(*cls, property.Name);
            if (declared && declared->Kind == TPropertyKind::Float && property.Value.IsInteger())
                property.Value = TFormValue::Float(double(property.Value.Integer));
            if (std::string why = FSchema.PropertyError(*cls, *FForm, property); !why.empty())
                Fail(propertyLine, component.Name + "." + property.Name + ": " + why);
            if (!assigned.insert(property.Name).second) Fail(propertyLine, property.Name + " is set twice");
            component.Properties.push_back(std::move(property));
        }
        Advance();
        return component;
    }

    // ---- Values

    TFormValue Value(const std::string& property, int depth) {
        const int line = FToken.Line;
        switch (FToken.Kind) {
            case TTokenKind::Integer: {
                const std::int64_t value = FToken.Integer;
                Advance();
                return TFormValue::Int(value);
            }
            case TTokenKind::Number: {
                const double value = FToken.Number;
                Advance();
                return TFormValue::Float(value);
            }
            case TTokenKind::Text: return TFormValue::String(Text());
            case TTokenKind::Braces: {
                const std::string inside = FToken.Text;
                Advance();
                return TFormValue::Binary(BinaryData(inside, line));
            }
            case TTokenKind::Name: {
                if (At(TTokenKind::Name, "end") || At(TTokenKind::Name, "object")) break;
                const std::string name = Expect(TTokenKind::Name, "a value");
                if (name == "True" || name == "False") return TFormValue::Boolean(name == "True");
                if (name.find('.') != std::string::npos) Fail(line, "a value cannot be the dotted name " + name);
                return TFormValue::Ident(name);
            }
            case TTokenKind::Symbol:
                if (At(TTokenKind::Symbol, "[")) return Set();
                if (At(TTokenKind::Symbol, "(")) return List(property, depth);
                break;
            case TTokenKind::End: break;
        }
        Fail(line, "expected a value for " + property);
    }

    // Text tokens joined by +.
    std::string Text() {
        std::string text = FToken.Text;
        Advance();
        while (At(TTokenKind::Symbol, "+")) {
            Advance();
            if (!At(TTokenKind::Text)) Fail(FToken.Line, "expected a text after +");
            text += FToken.Text;
            Advance();
        }
        return text;
    }

    TFormValue Set() {
        Advance();
        std::vector<std::string> members;
        while (!At(TTokenKind::Symbol, "]")) {
            if (!members.empty()) Expect(TTokenKind::Symbol, "',' or ']' in a set", ",");
            members.push_back(Expect(TTokenKind::Name, "a set member"));
        }
        Advance();
        return TFormValue::Set(std::move(members));
    }

    TFormValue List(const std::string& property, int depth) {
        if (depth + 1 > kMaxFormNesting) Fail(FToken.Line, "lists nest too deep");
        Advance();
        TFormValue list;
        list.Type = TValueType::vaList;
        while (!At(TTokenKind::Symbol, ")")) {
            if (At(TTokenKind::End)) Fail(FToken.Line, "a list without a closing )");
            list.Items.push_back(Value(property, depth + 1));
        }
        Advance();
        return list;
    }

    // Hex digits in pairs, blanks anywhere; or "file" and a quoted file name.
    std::vector<std::uint8_t> BinaryData(const std::string& inside, int line) {
        const std::size_t first = inside.find_first_not_of(" \t\r\n");
        if (first != std::string::npos && inside.compare(first, 4, "file") == 0) {
            const std::size_t open = inside.find('\'', first + 4);
            const std::size_t close = open == std::string::npos ? open : inside.find('\'', open + 1);
            if (close == std::string::npos || inside.find_first_not_of(" \t\r\n", close + 1) != std::string::npos ||
                inside.find_first_not_of(" \t\r\n", first + 4) != open)
                Fail(line, "expected {file 'name'}");
            const std::string name = inside.substr(open + 1, close - open - 1);
            try {
                return FReadFile(name);
            } catch (const std::exception& e) {
                Fail(line, e.what());
            }
        }
        std::vector<std::uint8_t> bytes;
        std::string pending;
        for (const char c : inside) {
            if (std::isspace(static_cast<unsigned char>(c))) continue;
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                Fail(line, std::string("'") + c + "' in hexadecimal data");
            pending += c;
            if (pending.size() == 2) {
                bytes.push_back(std::uint8_t(std::strtoul(pending.c_str(), nullptr, 16)));
                pending.clear();
            }
        }
        if (!pending.empty()) Fail(line, "hexadecimal data with an odd number of digits");
        return bytes;
    }

    std::string_view FText;
    const std::string& FFileName;
    const TFormSchema& FSchema;
    const TFormFileReader& FReadFile;
    std::size_t FPosition = 0;
    int FLine = 1;
    TToken FToken;
    const TClassSchema* FForm = nullptr;
    std::set<std::string> FNames;
};

}  // namespace

TFormComponent CompileFormText(std::string_view text, const std::string& fileName, const TFormSchema& schema,
                               const TFormFileReader& readFile) {
    return TFormTextCompiler(text, fileName, schema, readFile).Form();
}
