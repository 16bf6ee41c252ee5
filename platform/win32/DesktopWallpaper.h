#pragma once
// The Windows desktop wallpaper: through the shell's Active Desktop object,
// and where that object is missing or refuses, through the system parameter
// that the desktop itself reads.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/Win32.h"

extern const CLSID CLSID_VdActiveDesktop;  // {75048700-EF1F-11D0-9888-006097DEACF9}
extern const IID IID_VdActiveDesktop;      // IActiveDesktop {F490EB00-1240-11D1-9888-006097DEACF9}

// The shell's path buffer: 260 UTF-16 characters, zero-filled.
constexpr std::size_t kShellPathCapacity = 260;

// The path copied into a fresh shell path buffer. A path that does not fit
// whole with its terminating zero raises instead of being cut short.
std::vector<wchar_t> ShellPathBuffer(const std::u16string& path);

// Names the file as the wallpaper and applies it (stored, desktop regenerated,
// redrawn, forced). Gives nothing when the object took it, else why not: the
// object's creation or interface error, or the system's text for the refusal.
std::optional<std::string> SetThroughActiveDesktop(const wchar_t* path);

// SPI_SETDESKWALLPAPER, stored in the user's profile and broadcast. The
// system takes a path to no file as well, so a missing file counts as failure.
bool SetThroughSystemParameters(const wchar_t* path);
