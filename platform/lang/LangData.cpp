#include "platform/lang/LangData.h"

#include "platform/Exceptions.h"
#include "platform/lang/ByteStream.h"

bool operator==(const TLangDataProperty& a, const TLangDataProperty& b) { return a.Id == b.Id && a.Name == b.Name; }

bool operator==(const TLangDataEntry& a, const TLangDataEntry& b) {
    return a.Name == b.Name && a.Properties == b.Properties && a.Children == b.Children;
}

namespace {

// Each list is a flag byte, and only when the flag is set a signed count and
// the items. Every item takes at least minItemSize bytes, so a count that
// the rest of the stream cannot hold is refused before anything is read.
template <class Item, class ReadItem>
std::vector<Item> ReadList(TByteReader& reader, std::size_t minItemSize, ReadItem readItem) {
    std::vector<Item> items;
    if (reader.ReadByte() == 0) return items;
    const std::int32_t count = reader.ReadInt();
    if (count < 0 || std::size_t(count) > reader.Remaining() / minItemSize)
        throw EStreamError("LangData holds a list of " + std::to_string(count) + " entries");
    for (std::int32_t i = 0; i < count; ++i) items.push_back(readItem(reader));
    return items;
}

// An entry is at least a name length and two flags; a property an id and a name length.
constexpr std::size_t kMinEntrySize = 4;
constexpr std::size_t kMinPropertySize = 6;

template <class Item, class WriteItem>
void WriteList(TByteWriter& writer, const std::vector<Item>& items, WriteItem writeItem) {
    writer.WriteByte(items.empty() ? 0 : 1);
    if (items.empty()) return;
    writer.WriteInt(std::int32_t(items.size()));
    for (const Item& item : items) writeItem(writer, item);
}

TLangDataProperty ReadProperty(TByteReader& reader) {
    TLangDataProperty property;
    property.Id = reader.ReadInt();
    property.Name = reader.ReadAnsi(reader.ReadWord());
    return property;
}

void WriteProperty(TByteWriter& writer, const TLangDataProperty& property) {
    writer.WriteInt(property.Id);
    writer.WriteShortAnsi(property.Name);
}

TLangDataEntry ReadEntry(TByteReader& reader, int depth) {
    if (depth > kMaxLangDataNesting)
        throw EStreamError("LangData nests deeper than " + std::to_string(kMaxLangDataNesting) + " levels");
    TLangDataEntry entry;
    entry.Name = reader.ReadAnsi(reader.ReadWord());
    entry.Properties = ReadList<TLangDataProperty>(reader, kMinPropertySize, ReadProperty);
    entry.Children =
        ReadList<TLangDataEntry>(reader, kMinEntrySize, [depth](TByteReader& r) { return ReadEntry(r, depth + 1); });
    return entry;
}

void WriteEntry(TByteWriter& writer, const TLangDataEntry& entry) {
    writer.WriteShortAnsi(entry.Name);
    WriteList(writer, entry.Properties, WriteProperty);
    WriteList(writer, entry.Children, WriteEntry);
}

}  // namespace

TLangDataEntry ReadLangData(const std::uint8_t* data, std::size_t size) {
    TByteReader reader(data, size);
    return ReadEntry(reader, 1);
}

std::vector<std::uint8_t> WriteLangData(const TLangDataEntry& root) {
    TByteWriter writer;
    WriteEntry(writer, root);
    return writer.Bytes();
}
