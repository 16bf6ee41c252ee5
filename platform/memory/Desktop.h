#pragma once
// What the native build's desktop services were asked to do, for tests.
#include <string>
#include <vector>

namespace memory_desktop {

struct TRecord {
    int Beeps = 0;
    int MessagePumps = 0;
    int Terminations = 0;
    std::vector<std::string> Opened;
    std::vector<std::string> ErrorReports;
};

// Everything since the last Reset.
TRecord Recorded();
// Resets the record; no error report is shown afterwards.
void Reset();
// Whether ErrorReportShown answers that a report is up.
void SetErrorReportShown(bool shown);

}  // namespace memory_desktop
