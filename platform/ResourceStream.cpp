#include "platform/ResourceStream.h"

#include <algorithm>
#include <cstring>

#include "platform/Exceptions.h"

TResourceStream::TResourceStream(const ResourceModule& module, const std::string& name, std::uint16_t type) {
    if (!module.Find(name, type, FData, FSize)) throw EResNotFound("Resource " + name + " not found");
}

void TResourceStream::Seek(std::size_t position) { FPosition = std::min(position, FSize); }

std::size_t TResourceStream::Read(void* buffer, std::size_t count) {
    const std::size_t n = std::min(count, FSize - FPosition);
    if (n) std::memcpy(buffer, FData + FPosition, n);
    FPosition += n;
    return n;
}

void TResourceStream::ReadBuffer(void* buffer, std::size_t count) {
    if (Read(buffer, count) != count) throw EStreamError("Stream read error");
}
