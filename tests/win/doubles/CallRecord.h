#pragma once
// The record that the fake system libraries keep: one line per event,
// appended to the file named by VD_FAKE_RECORD (nothing without it), each
// line starting with the full path under which the library was loaded.
#include <string>

void RecordCall(const std::string& event);
