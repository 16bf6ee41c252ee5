#include "platform/lang/Translations.h"

#include <algorithm>
#include <optional>

#include "platform/Exceptions.h"
#include "platform/StrUtils.h"
#include "platform/lang/ByteStream.h"
#include "platform/lang/CodePage.h"

namespace {

constexpr int kLanguageWhenUnstated = 1033;
constexpr std::u16string_view kConstantsSection = u"$CONSTANTS";

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && s.front() < 33) s.remove_prefix(1);
    while (!s.empty() && s.back() < 33) s.remove_suffix(1);
    return s;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsIdentStart(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }

bool IsIdentifier(std::u16string_view s) {
    if (s.empty() || !IsIdentStart(s.front())) return false;
    for (const char16_t c : s)
        if (!IsIdentStart(c) && !IsDigit(c)) return false;
    return true;
}

// Names and numbers of the grammar are ASCII; messages are 8-bit text.
std::string Narrow(std::u16string_view text) { return UnicodeToAnsi(text, kCodePageWestern); }

// Numbers are read as the run-time library reads integers.
std::optional<std::int32_t> ParseInt(std::u16string_view s) { return TryStrToInt(Narrow(s)); }

// "\\" -> "\", "\n" -> CR LF, "\t" -> tab, "\" and two decimal digits -> that
// character code; any other backslash stays as it is.
std::u16string Unescape(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t next = i + 1 < s.size() ? s[i + 1] : u'\0';
        if (s[i] != u'\\') {
            out.push_back(s[i]);
        } else if (next == u'\\') {
            out.push_back(u'\\');
            ++i;
        } else if (next == u'n') {
            out.append(u"\r\n");
            ++i;
        } else if (next == u't') {
            out.push_back(u'\t');
            ++i;
        } else if (IsDigit(next) && i + 2 < s.size() && IsDigit(s[i + 2])) {
            out.push_back(char16_t((next - u'0') * 10 + (s[i + 2] - u'0')));
            i += 2;
        } else {
            out.push_back(u'\\');
        }
    }
    return out;
}

class TTranslationParser {
public:
    explicit TTranslationParser(TLangTranslation& result) : FResult(result) {}

    bool InHeader() const { return FPlace == TPlace::Header; }

    void Line(std::u16string_view raw) {
        const std::u16string_view line = Trim(raw);
        if (!line.empty() && line.front() != u';') {
            if (line.front() == u'[')
                Bracket(line);
            else
                Pair(line);
        }
        ++FLineIndex;
    }

private:
    enum class TPlace { Header, Constants, Component };

    // A bracket line that is no section heading leaves the current section open.
    void Bracket(std::u16string_view line) {
        if (line.size() <= 2 || line.back() != u']') return;
        const std::u16string_view name = Trim(line.substr(1, line.size() - 2));
        if (SameText(name, kConstantsSection)) {
            FPlace = TPlace::Constants;
        } else {
            FPlace = TPlace::Component;
            FSection = &FResult.Sections[std::u16string(name)];
        }
    }

    void Pair(std::u16string_view line) {
        const std::size_t eq = line.find(u'=');
        if (eq == std::u16string_view::npos) return;
        const std::u16string_view key = Trim(line.substr(0, eq));
        const std::u16string_view value = Trim(line.substr(eq + 1));
        if (key.empty()) return;
        switch (FPlace) {
            case TPlace::Header: FResult.Params[std::u16string(key)] = std::u16string(value); break;
            case TPlace::Constants: Constant(key, value); break;
            case TPlace::Component: Property(key, value); break;
        }
    }

    void Constant(std::u16string_view name, std::u16string_view value) {
        if (!IsIdentifier(name)) Fail("Invalid constant name (\"" + Narrow(name) + "\")");
        if (!FResult.Constants.emplace(Narrow(name), Unescape(value)).second)
            Fail("Duplicate constant name (\"" + Narrow(name) + "\")");
    }

    void Property(std::u16string_view key, std::u16string_view value) {
        const std::optional<std::int32_t> id = ParseInt(key);
        if (!id || *id <= 0) return;
        if (!FSection->emplace(*id, Unescape(value)).second)
            Fail("Duplicate property value translation ID (" + std::to_string(*id) + ")");
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw EDKLangError("Loading translations failed.\r\nLine " + std::to_string(FLineIndex) + ": " + what);
    }

    TLangTranslation& FResult;
    TPlace FPlace = TPlace::Header;
    TLangPropertyTexts* FSection = nullptr;
    int FLineIndex = 0;
};

int LanguageOf(const TLangTranslation& translation) {
    const auto it = translation.Params.find(std::u16string_view(u"LANGID"));
    const std::optional<std::int32_t> id = it == translation.Params.end() ? std::nullopt : ParseInt(it->second);
    return id.value_or(kLanguageWhenUnstated);
}

// Each byte as the code unit of the same number: enough to find the header's
// ASCII "LANGID" before the code page is known.
std::u16string WidenBytes(const std::uint8_t* data, std::size_t size) { return std::u16string(data, data + size); }

// Lines end at CR LF, CR or LF.
TLangTranslation Parse(std::u16string_view text, bool headerOnly) {
    TLangTranslation result;
    TTranslationParser parser(result);
    std::size_t start = 0;
    while (!headerOnly || parser.InHeader()) {
        const std::size_t end = std::min(text.find_first_of(u"\r\n", start), text.size());
        parser.Line(text.substr(start, end - start));
        if (end == text.size()) break;
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
    return result;
}

}  // namespace

TLangTranslation ParseTranslation(std::u16string_view text) { return Parse(text, false); }

TLangTranslation ReadTranslation(const std::uint8_t* data, std::size_t size) {
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        return ParseTranslation(TByteReader(data + 2, size - 2).ReadUnicode((size - 2) / 2));
    }
    const int langId = LanguageOf(Parse(WidenBytes(data, size), true));
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    return ParseTranslation(AnsiToUnicode(bytes, LanguageCodePage(langId)));
}
