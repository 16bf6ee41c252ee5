#pragma once
// The APP13 block an image editor leaves in its JPEG files: "Photoshop 3.0"
// followed by "8BIM" image resources, here the resolution and an embedded
// preview JPEG, filled to an exact size.
#include <cstddef>

#include "tools/imagegen/Bytes.h"
#include "tools/imagegen/Pixels.h"

namespace imagegen {

// payloadSize: the segment's bytes after its length field.
Bytes BuildImageResourceBlock(const Rgb8Image& preview, int dotsPerInch, std::size_t payloadSize);

}  // namespace imagegen
