#pragma once
// Read-only access to named resources of a module. On Windows the module is
// an HMODULE and the bytes are the mapped resource; natively (tests) a module
// is a table of named blobs.
#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::uint16_t RT_RCDATA_ID = 10;

// A module whose resources can be looked up. Names compare without regard to case.
class ResourceModule {
public:
    virtual ~ResourceModule() = default;
    // The resource's bytes, or false when the module has no such resource.
    virtual bool Find(const std::string& name, std::uint16_t type, const std::uint8_t*& data,
                      std::size_t& size) const = 0;
};

// The program's own module (HInstance): the executable on Windows; natively,
// the table set with SetMainResourceModule (empty until then).
const ResourceModule& MainResourceModule();

// A read-only stream over a resource's bytes, without copying them. A missing
// resource raises "Resource %s not found" with the name as asked.
class TResourceStream {
public:
    TResourceStream(const ResourceModule& module, const std::string& name, std::uint16_t type = RT_RCDATA_ID);
    const std::uint8_t* Memory() const { return FData; }
    std::size_t Size() const { return FSize; }
    std::size_t Position() const { return FPosition; }
    void Seek(std::size_t position);
    // Copies up to count bytes from the current position; gives how many came.
    std::size_t Read(void* buffer, std::size_t count);
    // Exactly count bytes, else EStreamError.
    void ReadBuffer(void* buffer, std::size_t count);

private:
    const std::uint8_t* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FPosition = 0;
};
