#include "platform/lang/LangConstants.h"

#include "platform/Exceptions.h"
#include "platform/lang/ByteStream.h"
#include "platform/lang/CodePage.h"

TLangConstants ReadConstants(const std::uint8_t* data, std::size_t size, unsigned codePage) {
    TByteReader reader(data, size);
    const int version = reader.ReadByte();
    if (version > kConstantsStreamVersion)
        throw EDKLangError("Stream version (" + std::to_string(version) + ") is greater than the current one (" +
                           std::to_string(kConstantsStreamVersion) + ")");
    // Versions 0 and 1 carry no flag byte (1 stands for the flag set).
    if (version == kConstantsStreamVersion) reader.ReadByte();
    TLangConstants constants;
    for (std::int32_t remaining = reader.ReadInt(); remaining > 0; --remaining) {
        std::string name = reader.ReadAnsi(reader.ReadWord());
        const std::size_t length = reader.ReadWord();
        std::u16string text = version == kConstantsStreamVersion ? reader.ReadUnicode(length)
                                                                 : AnsiToUnicode(reader.ReadAnsi(length), codePage);
        constants[std::move(name)] = TLangConstant{text, text};
    }
    return constants;
}

std::vector<std::uint8_t> WriteConstants(const TLangConstants& constants, bool autoSaveLangSource) {
    TByteWriter writer;
    writer.WriteByte(kConstantsStreamVersion);
    writer.WriteByte(autoSaveLangSource ? 1 : 0);
    writer.WriteInt(std::int32_t(constants.size()));
    for (const auto& [name, constant] : constants) {
        writer.WriteShortAnsi(name);
        writer.WriteShortUnicode(constant.DefaultText);
    }
    writer.WriteWord(0);
    return writer.Bytes();
}
