#include "tools/imagegen/ImageResources.h"

#include <stdexcept>
#include <string>

#include "tools/imagegen/Jpeg.h"

namespace imagegen {
namespace {

constexpr std::string_view kSignature{"Photoshop 3.0\0", 14};
constexpr unsigned kResolutionInfo = 0x03ED;
constexpr unsigned kThumbnail = 0x040C;
constexpr std::size_t kResourceHeader = 4 + 2 + 2 + 4;  // "8BIM", id, empty name, size
constexpr std::size_t kThumbnailHeader = 28;
constexpr std::size_t kCommentOverhead = 4;  // marker and length of a COM segment
constexpr std::string_view kPreviewComment = "Veridane 01 preview";

void AppendResource(ByteWriter& w, unsigned id, const Bytes& data) {
    w.Text("8BIM");
    w.Be16(id);
    w.Be16(0);  // empty Pascal name, padded to even length
    w.Be32(std::uint32_t(data.size()));
    w.Append(data);
    if (data.size() % 2 != 0) w.U8(0);
}

Bytes ResolutionInfo(int dotsPerInch) {
    ByteWriter w;
    for (int axis = 0; axis < 2; ++axis) {
        w.Be32(std::uint32_t(dotsPerInch) << 16);  // 16.16 fixed point
        w.Be16(1);                                 // pixels per inch
        w.Be16(1);                                 // size shown in inches
    }
    return w.Take();
}

JpegSettings PreviewSettings(int quality, std::size_t commentBytes) {
    JpegSettings s;
    s.quality = quality;
    if (commentBytes > 0) {
        Bytes text(kPreviewComment.begin(), kPreviewComment.end());
        text.resize(commentBytes, ' ');
        s.segments.push_back({0xFE, text});
    }
    return s;
}

// The best-quality preview that fits `size` bytes, brought to that size by a
// comment segment (the markers before the picture data do not change it).
Bytes PreviewJpegOfSize(const Rgb8Image& preview, std::size_t size) {
    for (int quality = 100; quality >= 30; --quality) {
        const std::size_t plain = EncodeJpeg(preview, PreviewSettings(quality, 0)).size();
        if (plain + kCommentOverhead + kPreviewComment.size() > size) continue;
        Bytes jpeg = EncodeJpeg(preview, PreviewSettings(quality, size - plain - kCommentOverhead));
        if (jpeg.size() != size) throw std::logic_error("preview size drifted");
        return jpeg;
    }
    throw std::invalid_argument("preview does not fit in " + std::to_string(size) + " bytes");
}

Bytes ThumbnailResource(const Rgb8Image& preview, const Bytes& jpeg) {
    const std::uint32_t rowBytes = (std::uint32_t(preview.width) * 24 + 31) / 32 * 4;
    ByteWriter w;
    w.Be32(1);  // JPEG, RGB order
    w.Be32(std::uint32_t(preview.width));
    w.Be32(std::uint32_t(preview.height));
    w.Be32(rowBytes);
    w.Be32(rowBytes * std::uint32_t(preview.height));
    w.Be32(std::uint32_t(jpeg.size()));
    w.Be16(24);  // bits per pixel
    w.Be16(1);   // planes
    w.Append(jpeg);
    return w.Take();
}

}  // namespace

Bytes BuildImageResourceBlock(const Rgb8Image& preview, int dotsPerInch, std::size_t payloadSize) {
    ByteWriter w;
    w.Text(kSignature);
    AppendResource(w, kResolutionInfo, ResolutionInfo(dotsPerInch));
    const std::size_t fixed = w.Size() + kResourceHeader + kThumbnailHeader;
    if (payloadSize < fixed || (payloadSize - fixed) % 2 != 0)
        throw std::invalid_argument("image resource block cannot take " + std::to_string(payloadSize) + " bytes");
    AppendResource(w, kThumbnail, ThumbnailResource(preview, PreviewJpegOfSize(preview, payloadSize - fixed)));
    return w.Take();
}

}  // namespace imagegen
