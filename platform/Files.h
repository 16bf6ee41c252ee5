#pragma once
// Files by their UTF-16 names, so that a folder named in any script is
// reached, bound per platform (platform/win32 for Windows, platform/memory
// for the native build, whose file system takes UTF-8).
#include <cstdio>
#include <string>

// Creates or empties the file and opens it for writing bytes; null when the
// system refuses, with errno saying why.
std::FILE* CreateFileForWriting(const std::u16string& path);

// Creates the folder and every missing folder above it. One that cannot be
// created stays missing: creating a file in it then fails.
void ForceDirectories(const std::u16string& folder);
