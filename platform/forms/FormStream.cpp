#include "platform/forms/FormStream.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Utf8.h"
#include "platform/lang/CodePage.h"

namespace {

constexpr char kSignature[] = "TPF0";

bool IsAscii(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Reads the stream front to back. Every length is checked against what is
// left before anything is taken or allocated, so no input reads past the end.
class TFormReader {
public:
    TFormReader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    TFormComponent Stream() {
        if (std::memcmp(Take(4, "the signature"), kSignature, 4) != 0) Fail("the signature is not TPF0");
        TFormComponent root = Component(1);
        if (FPosition != FSize) Fail("bytes follow the root component");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& why) const {
        throw EReadError("Invalid form stream at byte " + std::to_string(FPosition) + ": " + why);
    }

    const std::uint8_t* Take(std::size_t count, const char* what) {
        if (count > FSize - FPosition) Fail(std::string("the stream ends inside ") + what);
        const std::uint8_t* field = FData + FPosition;
        FPosition += count;
        return field;
    }

    std::uint8_t Byte(const char* what) { return *Take(1, what); }
    std::uint8_t Peek(const char* what) {
        if (FPosition == FSize) Fail(std::string("the stream ends before ") + what);
        return FData[FPosition];
    }

    std::uint64_t Unsigned(std::size_t width, const char* what) {
        const std::uint8_t* b = Take(width, what);
        std::uint64_t value = 0;
        for (std::size_t i = width; i-- > 0;) value = value << 8 | b[i];
        return value;
    }

    std::string Chars(std::size_t count, const char* what) {
        const std::uint8_t* b = Take(count, what);
        return std::string(reinterpret_cast<const char*>(b), count);
    }
    std::string ShortString(const char* what) { return Chars(Byte(what), what); }
    std::string LongString(const char* what) { return Chars(std::size_t(Unsigned(4, what)), what); }

    void CheckDepth(int depth) const {
        if (depth > kMaxFormNesting) Fail("nesting deeper than " + std::to_string(kMaxFormNesting) + " levels");
    }

    TFormComponent Component(int depth) {
        CheckDepth(depth);
        TFormComponent component;
        component.ClassName = ShortString("a class name");
        if (component.ClassName.empty()) Fail("a component without a class name");
        component.Name = ShortString("a component name");
        component.Properties = Properties(depth);
        while (Peek("the end of the children") != 0) component.Children.push_back(Component(depth + 1));
        ++FPosition;
        return component;
    }

    std::vector<TFormProperty> Properties(int depth) {
        std::vector<TFormProperty> properties;
        for (std::string name; !(name = ShortString("a property name")).empty();)
            properties.push_back({name, Value(depth)});
        return properties;
    }

    TFormValue Value(int depth) {
        TFormValue value;
        const std::uint8_t tag = Byte("a value tag");
        value.Type = TValueType(tag);
        switch (value.Type) {
            case TValueType::vaList:
                CheckDepth(depth + 1);
                while (Peek("the end of a list") != 0) value.Items.push_back(Value(depth + 1));
                ++FPosition;
                break;
            case TValueType::vaInt8: value.Integer = std::int8_t(Unsigned(1, "an 8-bit integer")); break;
            case TValueType::vaInt16: value.Integer = std::int16_t(Unsigned(2, "a 16-bit integer")); break;
            case TValueType::vaInt32: value.Integer = std::int32_t(Unsigned(4, "a 32-bit integer")); break;
            case TValueType::vaInt64: value.Integer = std::int64_t(Unsigned(8, "a 64-bit integer")); break;
            case TValueType::vaExtended: {
                const std::uint8_t* b = Take(10, "an extended value");
                value.Bytes.assign(b, b + 10);
                break;
            }
            case TValueType::vaString: value.Text = ShortString("a string"); break;
            case TValueType::vaIdent: value.Text = ShortString("an identifier"); break;
            case TValueType::vaLString: value.Text = LongString("a long string"); break;
            case TValueType::vaUTF8String:
                value.Text = LongString("a UTF-8 string");
                if (!IsValidUtf8(value.Text)) Fail("a UTF-8 string that is not valid UTF-8");
                break;
            case TValueType::vaWString: {
                const std::uint64_t units = Unsigned(4, "a wide string");
                if (units > (FSize - FPosition) / 2) Fail("the stream ends inside a wide string");
                const std::uint8_t* b = Take(std::size_t(units) * 2, "a wide string");
                for (std::size_t i = 0; i < units; ++i) value.WideText += char16_t(b[2 * i] | b[2 * i + 1] << 8);
                break;
            }
            case TValueType::vaBinary: {
                const std::size_t count = std::size_t(Unsigned(4, "binary data"));
                const std::uint8_t* b = Take(count, "binary data");
                value.Bytes.assign(b, b + count);
                break;
            }
            case TValueType::vaSet:
                for (std::string member; !(member = ShortString("a set member")).empty();)
                    value.Members.push_back(member);
                break;
            case TValueType::vaCollection: Collection(value, depth + 1); break;
            case TValueType::vaFalse:
            case TValueType::vaTrue:
            case TValueType::vaNil: break;
            default: --FPosition; Fail("unknown value tag " + std::to_string(tag));
        }
        return value;
    }

    // Items, each an optional integer index and a list of properties; a 0 after the last.
    void Collection(TFormValue& value, int depth) {
        CheckDepth(depth);
        for (std::uint8_t tag; (tag = Byte("a collection item")) != 0;) {
            TCollectionItem item;
            if (tag != std::uint8_t(TValueType::vaList)) {
                --FPosition;
                const TFormValue index = Value(depth);
                if (!index.IsInteger()) Fail("a collection item that neither is a list nor has an index");
                item.Index = index.Integer;
                if (Byte("a collection item") != std::uint8_t(TValueType::vaList)) {
                    --FPosition;
                    Fail("a collection item index not followed by a list");
                }
            }
            item.Properties = Properties(depth);
            value.Collection.push_back(std::move(item));
        }
    }

    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPosition = 0;
};

class TFormWriter {
public:
    void Component(const TFormComponent& component) {
        if (component.ClassName.empty())
            throw EStreamError("A component named \"" + component.Name + "\" has no class name");
        ShortString(component.ClassName);
        ShortString(component.Name);
        Properties(component.Properties);
        for (const TFormComponent& child : component.Children) Component(child);
        Byte(0);
    }

    std::vector<std::uint8_t> Bytes;

private:
    void Byte(std::uint8_t value) { Bytes.push_back(value); }
    void Little(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) Byte(std::uint8_t(value >> 8 * i));
    }
    void Chars(const std::string& text) { Bytes.insert(Bytes.end(), text.begin(), text.end()); }
    void ShortString(const std::string& text) {
        if (text.size() > 255) throw EStreamError("\"" + text.substr(0, 32) + "...\" is longer than 255 characters");
        Byte(std::uint8_t(text.size()));
        Chars(text);
    }
    void Length(std::size_t length) {
        if (length > std::numeric_limits<std::uint32_t>::max()) throw EStreamError("A value longer than 4 GB");
        Little(length, 4);
    }

    void Properties(const std::vector<TFormProperty>& properties) {
        for (const TFormProperty& property : properties) {
            if (property.Name.empty()) throw EStreamError("A property without a name");
            ShortString(property.Name);
            Value(property.Value);
        }
        Byte(0);
    }

    void Integer(const TFormValue& value, int width) {
        const std::int64_t limit = width == 8 ? 0 : std::int64_t(1) << (8 * width - 1);
        if (limit != 0 && (value.Integer < -limit || value.Integer >= limit))
            throw EStreamError(std::to_string(value.Integer) + " does not fit " + std::to_string(8 * width) + " bits");
        Little(std::uint64_t(value.Integer), width);
    }

    void Value(const TFormValue& value) {
        Byte(std::uint8_t(value.Type));
        switch (value.Type) {
            case TValueType::vaList:
                for (const TFormValue& item : value.Items) Value(item);
                Byte(0);
                break;
            case TValueType::vaInt8: Integer(value, 1); break;
            case TValueType::vaInt16: Integer(value, 2); break;
            case TValueType::vaInt32: Integer(value, 4); break;
            case TValueType::vaInt64: Integer(value, 8); break;
            case TValueType::vaExtended:
                if (value.Bytes.size() != 10) throw EStreamError("An extended value of other than 10 bytes");
                Bytes.insert(Bytes.end(), value.Bytes.begin(), value.Bytes.end());
                break;
            case TValueType::vaString:
            case TValueType::vaIdent: ShortString(value.Text); break;
            case TValueType::vaLString:
            case TValueType::vaUTF8String:
                Length(value.Text.size());
                Chars(value.Text);
                break;
            case TValueType::vaWString:
                Length(value.WideText.size());
                for (const char16_t unit : value.WideText) Little(unit, 2);
                break;
            case TValueType::vaBinary:
                Length(value.Bytes.size());
                Bytes.insert(Bytes.end(), value.Bytes.begin(), value.Bytes.end());
                break;
            case TValueType::vaSet:
                for (const std::string& member : value.Members) {
                    if (member.empty()) throw EStreamError("An empty set member");
                    ShortString(member);
                }
                Byte(0);
                break;
            case TValueType::vaCollection:
                for (const TCollectionItem& item : value.Collection) {
                    if (item.Index) Value(TFormValue::Int(*item.Index));
                    Byte(std::uint8_t(TValueType::vaList));
                    Properties(item.Properties);
                }
                Byte(0);
                break;
            case TValueType::vaFalse:
            case TValueType::vaTrue:
            case TValueType::vaNil: break;
            default: throw EStreamError("Value tag " + std::to_string(int(value.Type)) + " cannot be written");
        }
    }
};

[[noreturn]] void NotA(const char* kind, const TFormValue& value) {
    throw EReadError(std::string("Value of tag ") + std::to_string(int(value.Type)) + " is not " + kind);
}

}  // namespace

TFormValue TFormValue::Int(std::int64_t value) {
    TFormValue v;
    v.Integer = value;
    v.Type = value >= INT8_MIN && value <= INT8_MAX     ? TValueType::vaInt8
             : value >= INT16_MIN && value <= INT16_MAX ? TValueType::vaInt16
             : value >= INT32_MIN && value <= INT32_MAX ? TValueType::vaInt32
                                                        : TValueType::vaInt64;
    return v;
}

TFormValue TFormValue::Boolean(bool value) {
    TFormValue v;
    v.Type = value ? TValueType::vaTrue : TValueType::vaFalse;
    return v;
}

TFormValue TFormValue::Ident(std::string name) {
    TFormValue v;
    v.Type = TValueType::vaIdent;
    v.Text = std::move(name);
    return v;
}

TFormValue TFormValue::Float(double value) {
    TFormValue v;
    v.Type = TValueType::vaExtended;
    v.Bytes = DoubleToExtended(value);
    return v;
}

TFormValue TFormValue::String(std::string utf8) {
    TFormValue v;
    v.Type = !IsAscii(utf8)       ? TValueType::vaUTF8String
             : utf8.size() <= 255 ? TValueType::vaString
                                  : TValueType::vaLString;
    v.Text = std::move(utf8);
    return v;
}

TFormValue TFormValue::Binary(std::vector<std::uint8_t> bytes) {
    TFormValue v;
    v.Type = TValueType::vaBinary;
    v.Bytes = std::move(bytes);
    return v;
}

TFormValue TFormValue::Set(std::vector<std::string> members) {
    TFormValue v;
    v.Type = TValueType::vaSet;
    v.Members = std::move(members);
    return v;
}

bool TFormValue::IsInteger() const {
    return Type == TValueType::vaInt8 || Type == TValueType::vaInt16 || Type == TValueType::vaInt32 ||
           Type == TValueType::vaInt64;
}

bool TFormValue::IsText() const {
    return Type == TValueType::vaString || Type == TValueType::vaLString || Type == TValueType::vaWString ||
           Type == TValueType::vaUTF8String;
}

std::int64_t TFormValue::AsInteger() const {
    if (!IsInteger()) NotA("an integer", *this);
    return Integer;
}

bool TFormValue::AsBoolean() const {
    if (Type != TValueType::vaTrue && Type != TValueType::vaFalse) NotA("a boolean", *this);
    return Type == TValueType::vaTrue;
}

double TFormValue::AsFloat() const {
    if (Type != TValueType::vaExtended) NotA("an extended value", *this);
    return ExtendedToDouble(Bytes);
}

std::u16string TFormValue::AsText() const {
    switch (Type) {
        case TValueType::vaString:
        case TValueType::vaLString: return AnsiToUnicode(Text, kCodePageWestern);
        case TValueType::vaUTF8String: return Utf8ToUtf16(Text);
        case TValueType::vaWString: return WideText;
        default: NotA("a text", *this);
    }
}

const std::string& TFormValue::AsIdent() const {
    if (Type != TValueType::vaIdent) NotA("an identifier", *this);
    return Text;
}

bool operator==(const TFormValue& a, const TFormValue& b) {
    return a.Type == b.Type && a.Integer == b.Integer && a.Text == b.Text && a.WideText == b.WideText &&
           a.Bytes == b.Bytes && a.Members == b.Members && a.Items == b.Items && a.Collection == b.Collection;
}

bool operator==(const TFormProperty& a, const TFormProperty& b) { return a.Name == b.Name && a.Value == b.Value; }

bool operator==(const TCollectionItem& a, const TCollectionItem& b) {
    return a.Index == b.Index && a.Properties == b.Properties;
}

bool operator==(const TFormComponent& a, const TFormComponent& b) {
    return a.ClassName == b.ClassName && a.Name == b.Name && a.Properties == b.Properties && a.Children == b.Children;
}

TFormComponent ReadFormStream(const std::uint8_t* data, std::size_t size) { return TFormReader(data, size).Stream(); }

std::vector<std::uint8_t> WriteFormStream(const TFormComponent& root) {
    TFormWriter writer;
    writer.Bytes.assign(kSignature, kSignature + 4);
    writer.Component(root);
    return std::move(writer.Bytes);
}

// 1 sign bit, 15 exponent bits (bias 16383), 64 mantissa bits with the
// leading bit explicit.
std::vector<std::uint8_t> DoubleToExtended(double value) {
    std::uint64_t mantissa = 0;
    std::uint16_t exponent = 0;
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000u;
    } else if (std::isinf(value)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000u;
    } else if (value != 0) {
        int binaryExponent = 0;
        const double fraction = std::frexp(std::fabs(value), &binaryExponent);  // [0.5, 1)
        mantissa = std::uint64_t(std::ldexp(fraction, 64));
        exponent = std::uint16_t(binaryExponent - 1 + 16383);
    }
    if (std::signbit(value)) exponent |= 0x8000;
    std::vector<std::uint8_t> bytes(10);
    for (int i = 0; i < 8; ++i) bytes[i] = std::uint8_t(mantissa >> 8 * i);
    bytes[8] = std::uint8_t(exponent);
    bytes[9] = std::uint8_t(exponent >> 8);
    return bytes;
}

double ExtendedToDouble(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() != 10) throw EReadError("An extended value of other than 10 bytes");
    std::uint64_t mantissa = 0;
    for (int i = 8; i-- > 0;) mantissa = mantissa << 8 | bytes[i];
    const int exponent = (bytes[8] | bytes[9] << 8) & 0x7FFF;
    const bool negative = (bytes[9] & 0x80) != 0;
    double magnitude = 0;
    if (exponent == 0x7FFF)
        magnitude =
            (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    else
        magnitude = std::ldexp(double(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
    return negative ? -magnitude : magnitude;
}
