#include "platform/lang/LangData.h"

#include "platform/lang/ByteStream.h"

bool operator==(const TLangDataProperty& a, const TLangDataProperty& b) { return a.Id == b.Id && a.Name == b.Name; }

bool operator==(const TLangDataEntry& a, const TLangDataEntry& b) {
    return a.Name == b.Name && a.Properties == b.Properties && a.Children == b.Children;
}

namespace {

// Each list is a flag byte, and only when the flag is set a signed count and
// the items.
template <class Item, class ReadItem>
std::vector<Item> ReadList(TByteReader& reader, ReadItem readItem) {
    std::vector<Item> items;
    if (reader.ReadByte() != 0)
        for (std::int32_t remaining = reader.ReadInt(); remaining > 0; --remaining) items.push_back(readItem(reader));
    return items;
}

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

TLangDataEntry ReadEntry(TByteReader& reader) {
    TLangDataEntry entry;
    entry.Name = reader.ReadAnsi(reader.ReadWord());
    entry.Properties = ReadList<TLangDataProperty>(reader, ReadProperty);
    entry.Children = ReadList<TLangDataEntry>(reader, ReadEntry);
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
    return ReadEntry(reader);
}

std::vector<std::uint8_t> WriteLangData(const TLangDataEntry& root) {
    TByteWriter writer;
    WriteEntry(writer, root);
    return writer.Bytes();
}
