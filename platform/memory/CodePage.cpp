// The native build has no system conversion: the portable 1252 table is all.
#include "platform/lang/CodePage.h"

unsigned SystemCodePage() { return kCodePageWestern; }
bool SystemKnowsCodePage(unsigned) { return false; }
bool SystemAnsiToUnicode(std::string_view, unsigned, std::u16string&) { return false; }
bool SystemUnicodeToAnsi(std::u16string_view, unsigned, std::string&) { return false; }
