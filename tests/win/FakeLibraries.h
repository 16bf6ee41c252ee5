#pragma once
// The fake system libraries of tests/win/doubles in the tests: putting them
// where the system looks for the real ones, and reading what they recorded.
#include "platform/win32/Win32.h"

#include <string>
#include <vector>

// Full path of a fake library built into bin\doubles ("FakePasswordComponents.dll").
std::string FakeLibraryPath(const std::string& fileName);

// Copies `source` to `target` for the object's life. A file already at the
// target is moved aside and put back afterwards.
class InstalledFile {
public:
    InstalledFile(const std::string& source, std::string target);
    ~InstalledFile();
    InstalledFile(const InstalledFile&) = delete;
    InstalledFile& operator=(const InstalledFile&) = delete;
    bool Installed() const { return FInstalled; }
    const std::string& Target() const { return FTarget; }

private:
    std::string FTarget;
    std::string FBackup;
    bool FInstalled = false;
    bool FMovedAside = false;
};

// Sets an environment variable of this process (and of its children) for the
// object's life, then restores what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string FName;
    std::string FPrevious;
    bool FHadValue = false;
};

// An empty record file in the temporary folder, named to the fakes through
// VD_FAKE_RECORD; removed with the object.
class CallRecordFile {
public:
    CallRecordFile();
    ~CallRecordFile();
    CallRecordFile(const CallRecordFile&) = delete;
    CallRecordFile& operator=(const CallRecordFile&) = delete;
    // The recorded lines, each "<library path> <event>".
    std::vector<std::string> Lines() const;

private:
    std::string FPath;
    ScopedEnvironment FVariable;
};
