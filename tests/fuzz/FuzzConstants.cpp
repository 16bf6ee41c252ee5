// libFuzzer target: the constants-table reader over arbitrary bytes. A table
// that reads must also survive being written and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/lang/CodePage.h"
#include "platform/lang/LangConstants.h"

namespace {

bool SameTable(const TLangConstants& a, const TLangConstants& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || i->second.DefaultText != j->second.DefaultText || i->second.Text != j->second.Text)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TLangConstants table;
    try {
        table = ReadConstants(data, size, kCodePageWestern);
    } catch (const Exception&) {
        return 0;
    }
    const std::vector<std::uint8_t> written = WriteConstants(table, true);
    if (!SameTable(ReadConstants(written.data(), written.size(), kCodePageWestern), table)) std::abort();
    return 0;
}
