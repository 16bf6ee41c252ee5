#pragma once
// An ICC version 2 display profile for sRGB primaries and the sRGB tone curve,
// written to an exact byte size: the tone curve table takes whatever room the
// fixed tags leave.
#include <cstddef>

#include "tools/imagegen/Bytes.h"

namespace imagegen {

Bytes BuildDisplayProfile(std::size_t totalSize);

// APP2 payload "ICC_PROFILE", chunk 1 of 1, then the profile.
Bytes IccSegmentPayload(const Bytes& profile);

}  // namespace imagegen
