#pragma once
// Reads the committed renders of the photographs: 8-bit PNG files, converted
// to RGB triples whatever their colour type.
#include <filesystem>

#include "tools/imagegen/Pixels.h"

namespace imagegen {

// Throws std::runtime_error naming the file when it cannot be read.
Rgb8Image ReadPng(const std::filesystem::path& path);

}  // namespace imagegen
