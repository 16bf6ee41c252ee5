#pragma once
// Operating-system services of the saver object, bound per platform
// (platform/win32 for Windows, platform/memory for the native build).
#include <cstddef>
#include <cstdint>
#include <string>

// The command line of this process, the program's name first.
std::string ProcessCommandLine();

// The full path of the running executable (Application.ExeName).
std::string ApplicationExeName();
// The same in UTF-16, whole whatever the system's ANSI code page holds.
std::u16string ApplicationExeNameW();

// The user's local application-data folder, without a trailing separator;
// empty when the system names none.
std::u16string LocalAppDataFolder();

// Writes the system directory into buffer (size characters) and gives its
// length, 0 on failure, or the size needed when the buffer is too small.
unsigned SystemDirectoryA(char* buffer, unsigned size);

// Creating the named single-instance marker.
enum class MarkerResult {
    Created,        // we are the first: the marker lives until this process ends
    AlreadyExists,  // another process holds it (our handle is already closed)
    Failed          // the system gave no handle
};
MarkerResult CreateInstanceMarker(const std::string& name);

// Milliseconds since the system started; wraps to 0 after 2^32 - 1.
std::uint32_t TickCount();

// Sleeps until a message arrives for this thread or `milliseconds` pass,
// then handles every message that waits.
void WaitForMessages(std::uint32_t milliseconds);
