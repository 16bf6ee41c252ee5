#pragma once
// Baseline JPEG through libjpeg, with control over the segments the shipped
// pictures carry. Every file has a JFIF 1.02 header without thumbnail, YCbCr
// with component ids 1, 2, 3, Y on table 0 and both chroma components on
// table 1, and both quantization tables in a single DQT segment.
#include <vector>

#include "tools/imagegen/Bytes.h"
#include "tools/imagegen/Pixels.h"

namespace imagegen {

struct JpegSegment {
    int marker;     // 0xE0..0xEF for APPn, 0xFE for a comment
    Bytes payload;  // everything after the length field
};

struct JpegSettings {
    int quality = 92;
    bool chromaHalved = true;  // 4:2:0; otherwise 4:4:4
    int densityUnit = 0;       // 0 aspect ratio only, 1 dots per inch, 2 per cm
    int xDensity = 1;
    int yDensity = 1;
    bool adobeSegment = false;          // APP14 "Adobe", colour transform 1
    unsigned restartInterval = 0;       // in MCUs, 0 for none
    std::vector<JpegSegment> segments;  // written after the JFIF and Adobe headers
};

Bytes EncodeJpeg(const Rgb8Image& picture, const JpegSettings& settings);

// Full size, libjpeg's default decompression settings, RGB out.
Rgb8Image DecodeJpeg(const Bytes& file);

}  // namespace imagegen
