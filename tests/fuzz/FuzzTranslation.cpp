// libFuzzer target: the translation reader over arbitrary bytes. Its own
// errors are the expected answer to bad input; anything else escaping,
// a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>

#include "platform/Exceptions.h"
#include "platform/lang/Translations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        ReadTranslation(data, size);
    } catch (const Exception&) {
    }
    return 0;
}
