#include "FakeLibraries.h"

#include <fstream>

#include "ChildProcess.h"

std::string FakeLibraryPath(const std::string& fileName) { return TestBinaryFolder() + "doubles\\" + fileName; }

InstalledFile::InstalledFile(const std::string& source, std::string target)
    : FTarget(std::move(target)), FBackup(FTarget + ".vd-aside") {
    if (GetFileAttributesA(FTarget.c_str()) != INVALID_FILE_ATTRIBUTES)
        FMovedAside = MoveFileExA(FTarget.c_str(), FBackup.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    FInstalled = CopyFileA(source.c_str(), FTarget.c_str(), FALSE) != 0;
}

InstalledFile::~InstalledFile() {
    DeleteFileA(FTarget.c_str());
    if (FMovedAside) MoveFileExA(FBackup.c_str(), FTarget.c_str(), MOVEFILE_REPLACE_EXISTING);
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value) : FName(std::move(name)) {
    char previous[4096] = {};
    const DWORD length = GetEnvironmentVariableA(FName.c_str(), previous, sizeof previous);
    FHadValue = length > 0 && length < sizeof previous;
    if (FHadValue) FPrevious = previous;
    SetEnvironmentVariableA(FName.c_str(), value.c_str());
}

ScopedEnvironment::~ScopedEnvironment() {
    SetEnvironmentVariableA(FName.c_str(), FHadValue ? FPrevious.c_str() : nullptr);
}

namespace {

// Unique per process and object, so that records never mix.
std::string NewRecordPath() {
    static int count = 0;
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "vd_fake_record_" + std::to_string(GetCurrentProcessId()) + "_" +
                             std::to_string(++count) + ".txt";
    DeleteFileA(path.c_str());
    return path;
}

}  // namespace

CallRecordFile::CallRecordFile() : FPath(NewRecordPath()), FVariable("VD_FAKE_RECORD", FPath) {}

CallRecordFile::~CallRecordFile() { DeleteFileA(FPath.c_str()); }

std::vector<std::string> CallRecordFile::Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(FPath);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}
