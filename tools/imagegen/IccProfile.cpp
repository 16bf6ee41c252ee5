#include "tools/imagegen/IccProfile.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/imagegen/Color.h"

namespace imagegen {
namespace {

struct Xyz {
    double x, y, z;
};

// D50 illuminant of the connection space and the sRGB colorants adapted to it
// (Bradford), as every sRGB display profile states them.
constexpr Xyz kD50 = {0.9642, 1.0, 0.8249};
constexpr Xyz kRed = {0.4361, 0.2225, 0.0139};
constexpr Xyz kGreen = {0.3851, 0.7169, 0.0971};
constexpr Xyz kBlue = {0.1431, 0.0606, 0.7141};

constexpr std::string_view kDescription = "Zentrova sRGB display";
constexpr std::string_view kCopyright = "Copyright Zentrova";

std::uint32_t S15Fixed16(double v) { return std::uint32_t(std::int32_t(std::lround(v * 65536.0))); }

std::uint32_t Signature(std::string_view four) {
    return std::uint32_t(std::uint8_t(four[0])) << 24 | std::uint32_t(std::uint8_t(four[1])) << 16 |
           std::uint32_t(std::uint8_t(four[2])) << 8 | std::uint32_t(std::uint8_t(four[3]));
}

Bytes XyzTag(Xyz v) {
    ByteWriter w;
    w.Text("XYZ ");
    w.Zeros(4);
    w.Be32(S15Fixed16(v.x));
    w.Be32(S15Fixed16(v.y));
    w.Be32(S15Fixed16(v.z));
    return w.Take();
}

// textDescriptionType: ASCII part, empty Unicode part, empty Macintosh script part.
Bytes DescriptionTag(std::string_view text) {
    ByteWriter w;
    w.Text("desc");
    w.Zeros(4);
    w.Be32(std::uint32_t(text.size() + 1));
    w.Text(text);
    w.U8(0);
    w.Zeros(4 + 4);  // Unicode language code and count
    w.Zeros(2 + 1);  // script code and count
    w.Zeros(67);     // script description
    return w.Take();
}

Bytes TextTag(std::string_view text) {
    ByteWriter w;
    w.Text("text");
    w.Zeros(4);
    w.Text(text);
    w.U8(0);
    return w.Take();
}

Bytes CurveTag(int entries) {
    ByteWriter w;
    w.Text("curv");
    w.Zeros(4);
    w.Be32(std::uint32_t(entries));
    for (int i = 0; i < entries; ++i) {
        const double encoded = double(i) / (entries - 1);
        w.Be16(unsigned(std::lround(SrgbToLinear(float(encoded)) * 65535.0)));
    }
    return w.Take();
}

std::size_t Padded(std::size_t n) { return (n + 3) / 4 * 4; }

struct Tag {
    std::string_view signature;
    int element;  // index into the tag data; tags may share one element
};

}  // namespace

Bytes BuildDisplayProfile(std::size_t totalSize) {
    std::vector<Bytes> elements = {
        DescriptionTag(kDescription), TextTag(kCopyright), XyzTag(kD50), XyzTag(kRed), XyzTag(kGreen), XyzTag(kBlue)};
    const Tag tags[] = {{"desc", 0}, {"cprt", 1}, {"wtpt", 2}, {"rXYZ", 3}, {"gXYZ", 4},
                        {"bXYZ", 5}, {"rTRC", 6}, {"gTRC", 6}, {"bTRC", 6}};
    constexpr std::size_t kHeader = 128, kCurveFixed = 12;
    const std::size_t tagTable = 4 + std::size(tags) * 12;
    std::size_t used = kHeader + tagTable;
    for (const Bytes& e : elements) used += Padded(e.size());
    if (totalSize % 4 != 0 || totalSize < used + kCurveFixed + 2 * 16)
        throw std::invalid_argument("no room for the tone curve in a profile of " + std::to_string(totalSize));
    // Everything before the curve ends on a multiple of 4, and so does the
    // total, so the table fills the rest exactly.
    const std::size_t curveEntries = (totalSize - used - kCurveFixed) / 2;
    elements.push_back(CurveTag(int(curveEntries)));

    ByteWriter w;
    w.Be32(std::uint32_t(totalSize));
    w.Zeros(4);  // preferred CMM: none
    w.Be32(0x02100000U);
    w.Text("mntr");
    w.Text("RGB ");
    w.Text("XYZ ");
    for (unsigned field : {2008U, 1U, 1U, 0U, 0U, 0U}) w.Be16(field);  // creation date, fixed for repeatable output
    w.Text("acsp");
    w.Text("MSFT");
    w.Be32(1);       // flags: embedded in a picture
    w.Zeros(4 + 4);  // device manufacturer, model
    w.Zeros(8);      // device attributes: reflective, glossy
    w.Be32(0);       // rendering intent: perceptual
    w.Be32(S15Fixed16(kD50.x));
    w.Be32(S15Fixed16(kD50.y));
    w.Be32(S15Fixed16(kD50.z));
    w.Text("ZNTR");    // creator
    w.Zeros(16 + 28);  // profile id (version 4 only) and reserved

    std::vector<std::size_t> offsets;
    std::size_t next = kHeader + tagTable;
    for (const Bytes& e : elements) {
        offsets.push_back(next);
        next += Padded(e.size());
    }
    w.Be32(std::uint32_t(std::size(tags)));
    for (const Tag& tag : tags) {
        w.Be32(Signature(tag.signature));
        w.Be32(std::uint32_t(offsets[tag.element]));
        w.Be32(std::uint32_t(elements[tag.element].size()));
    }
    for (const Bytes& e : elements) {
        w.Append(e);
        w.PadTo(4);
    }
    return w.Take();
}

Bytes IccSegmentPayload(const Bytes& profile) {
    ByteWriter w;
    w.Text("ICC_PROFILE");
    w.U8(0);
    w.U8(1);  // chunk number
    w.U8(1);  // chunk count
    w.Append(profile);
    return w.Take();
}

}  // namespace imagegen
