#pragma once
// The system's own words for an error code (GetLastError's), for messages
// that name the reason of a failed call.
#include <string>

#include "platform/win32/Win32.h"

// The system's message for the code without its line end and full stop; "System error
// <code>" when the system has no text for it.
std::string SystemErrorMessage(DWORD code);
