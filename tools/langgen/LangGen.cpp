// Build-time generator of the language data. Reads the readable UTF-8
// sources in resources/lang and writes the stored forms:
//   LNG_SPANISH.txt   -> LNG_SPANISH.bin   (UTF-16LE with mark, CR LF lines)
//   DKLANG_CONSTS.txt -> DKLANG_CONSTS.bin (constants table)
//   LANGDATA.txt      -> LANGDATA.bin      (the dialog controller's LangData)
// Usage: langgen <source folder> <output folder>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/StrUtils.h"
#include "platform/Utf8.h"
#include "platform/lang/LangConstants.h"
#include "platform/lang/LangData.h"
#include "platform/lang/Translations.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// The source's lines without their ends (LF or CR LF).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The translation as stored: the mark FF FE, then every line ended by CR LF
// in UTF-16 little-endian.
Bytes StoredTranslation(const std::string& source) {
    Bytes bytes{0xFF, 0xFE};
    for (const std::string& line : Lines(source))
        for (const char16_t c : Utf8ToUtf16(line) + u"\r\n") {
            bytes.push_back(std::uint8_t(c));
            bytes.push_back(std::uint8_t(c >> 8));
        }
    ReadTranslation(bytes.data(), bytes.size());  // fails the build on a line that the reader refuses
    return bytes;
}

Bytes StoredConstants(const std::string& source) {
    TLangConstants constants;
    for (const auto& [name, text] : ParseTranslation(Utf8ToUtf16(source)).Constants) constants[name] = {text, text};
    return WriteConstants(constants, true);
}

// "Name Prop=id ..." per line; two leading blanks per level of nesting.
Bytes StoredLangData(const std::string& source) {
    TLangDataEntry root;
    std::vector<TLangDataEntry*> path;  // path[d]: the latest entry at depth d
    int lineNumber = 0;
    for (const std::string& line : Lines(source)) {
        ++lineNumber;
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line[indent] == ';') continue;
        const auto fail = [&](const std::string& why) {
            throw std::runtime_error("LANGDATA.txt line " + std::to_string(lineNumber) + ": " + why);
        };
        const std::size_t depth = indent / 2;
        if (indent % 2 != 0 || depth > path.size() || (depth == 0 && !path.empty())) fail("bad indentation");
        std::istringstream words(line.substr(indent));
        TLangDataEntry entry;
        words >> entry.Name;
        for (std::string word; words >> word;) {
            const std::size_t eq = word.find('=');
            const std::optional<std::int32_t> id =
                eq == std::string::npos ? std::nullopt : TryStrToInt(word.substr(eq + 1));
            if (!id) fail("expected Property=id, found \"" + word + "\"");
            entry.Properties.push_back({*id, word.substr(0, eq)});
        }
        path.resize(depth);
        TLangDataEntry* placed = &root;
        if (depth == 0) {
            root = std::move(entry);
        } else {
            path.back()->Children.push_back(std::move(entry));
            placed = &path.back()->Children.back();
        }
        path.push_back(placed);
    }
    if (path.empty()) throw std::runtime_error("LANGDATA.txt holds no entry");
    return WriteLangData(root);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: langgen <source folder> <output folder>\n";
        return 2;
    }
    const std::string in = std::string(argv[1]) + "/";
    const std::string out = std::string(argv[2]) + "/";
    try {
        WriteFile(out + "LNG_SPANISH.bin", StoredTranslation(ReadFile(in + "LNG_SPANISH.txt")));
        WriteFile(out + "DKLANG_CONSTS.bin", StoredConstants(ReadFile(in + "DKLANG_CONSTS.txt")));
        WriteFile(out + "LANGDATA.bin", StoredLangData(ReadFile(in + "LANGDATA.txt")));
    } catch (const std::exception& e) {
        std::cerr << "langgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
