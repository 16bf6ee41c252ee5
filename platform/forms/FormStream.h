#pragma once
// The stored form: a tree of components, each with its class name, its name,
// its properties in stored order and its children, and the binary layout that
// the executable carries ("TPF0", then the root component).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"

// A form stream that cannot be read, or a stored form that does not fit the
// form class it is loaded into.
class EReadError : public EStreamError {
    using EStreamError::EStreamError;
};

// The tag byte in front of every stored value.
enum class TValueType : std::uint8_t {
    vaNull = 0,  // ends a list, a set's members, a collection
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,  // 10-byte x87 extended
    vaString = 6,    // length byte, 8-bit characters
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,  // 32-bit length, bytes
    vaSet = 11,
    vaLString = 12,  // 32-bit length, 8-bit characters
    vaNil = 13,
    vaCollection = 14,
    vaWString = 18,  // 32-bit length in UTF-16 units, UTF-16LE
    vaInt64 = 19,
    vaUTF8String = 20,  // 32-bit length in bytes, UTF-8
};

struct TFormProperty;
struct TCollectionItem;

// One stored value. Which members carry it depends on Type.
struct TFormValue {
    TValueType Type = TValueType::vaNil;
    std::int64_t Integer = 0;          // vaInt8 ... vaInt64
    std::string Text;                  // vaString, vaLString, vaIdent (8-bit), vaUTF8String (UTF-8)
    std::u16string WideText;           // vaWString
    std::vector<std::uint8_t> Bytes;   // vaBinary; vaExtended: the 10 stored bytes
    std::vector<std::string> Members;  // vaSet
    std::vector<TFormValue> Items;     // vaList
    std::vector<TCollectionItem> Collection;

    static TFormValue Int(std::int64_t value);  // the smallest integer tag that holds it
    static TFormValue Boolean(bool value);
    static TFormValue Ident(std::string name);
    static TFormValue Float(double value);
    // vaString or vaLString for ASCII, vaUTF8String for anything beyond it.
    static TFormValue String(std::string utf8);
    static TFormValue Binary(std::vector<std::uint8_t> bytes);
    static TFormValue Set(std::vector<std::string> members);

    bool IsInteger() const;
    bool IsText() const;
    // Each raises EReadError when the value is of another kind.
    std::int64_t AsInteger() const;
    bool AsBoolean() const;
    double AsFloat() const;
    // Any of the four text tags (8-bit texts read as code page 1252).
    std::u16string AsText() const;
    const std::string& AsIdent() const;
};

struct TFormProperty {
    std::string Name;  // a nested object's property as "Font.Name"
    TFormValue Value;
};

struct TCollectionItem {
    std::optional<std::int64_t> Index;  // stored in front of the item when present
    std::vector<TFormProperty> Properties;
};

struct TFormComponent {
    std::string ClassName;
    std::string Name;
    std::vector<TFormProperty> Properties;
    std::vector<TFormComponent> Children;
};

bool operator==(const TFormValue& a, const TFormValue& b);
bool operator==(const TFormProperty& a, const TFormProperty& b);
bool operator==(const TCollectionItem& a, const TCollectionItem& b);
bool operator==(const TFormComponent& a, const TFormComponent& b);

// Components, lists and collections nest at most this deep; deeper input is
// refused rather than followed down the stack.
constexpr int kMaxFormNesting = 32;

// The whole buffer must be one stream: the signature, the root component and
// nothing after it. Anything else raises EReadError saying what was expected
// where.
TFormComponent ReadFormStream(const std::uint8_t* data, std::size_t size);

// EStreamError for what the layout cannot hold (an empty class name, a name
// over 255 characters, a vaString over 255, an integer too wide for its tag).
std::vector<std::uint8_t> WriteFormStream(const TFormComponent& root);

// The x87 extended format of vaExtended, little-endian.
std::vector<std::uint8_t> DoubleToExtended(double value);
double ExtendedToDouble(const std::vector<std::uint8_t>& bytes);
