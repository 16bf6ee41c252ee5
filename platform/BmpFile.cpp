#include "platform/BmpFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/ResourceStream.h"
#include "platform/lang/CodePage.h"

namespace {

constexpr std::uint16_t kSignature = 0x4D42;  // "BM"

void Put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = std::uint8_t(value);
    at[1] = std::uint8_t(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(value >> (8 * i));
}

std::uint16_t Get16(const std::uint8_t* at) { return std::uint16_t(at[0] | at[1] << 8); }

std::uint32_t Get32(const std::uint8_t* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

[[noreturn]] void Invalid() { throw EInvalidGraphic("Bitmap image is not valid"); }

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::array<std::uint8_t, kBmpHeadersSize> BmpHeaders(const TBitmap& bitmap) {
    const std::uint32_t imageSize = std::uint32_t(bitmap.Stride() * std::size_t(bitmap.Height()));
    std::array<std::uint8_t, kBmpHeadersSize> h{};
    std::uint8_t* file = h.data();
    Put16(file + 0, kSignature);
    Put32(file + 2, std::uint32_t(kBmpHeadersSize) + imageSize);
    Put32(file + 10, std::uint32_t(kBmpHeadersSize));
    std::uint8_t* info = h.data() + kBmpFileHeaderSize;
    Put32(info + 0, std::uint32_t(kBmpInfoHeaderSize));
    Put32(info + 4, std::uint32_t(bitmap.Width()));
    Put32(info + 8, std::uint32_t(bitmap.Height()));  // positive: bottom-up
    Put16(info + 12, 1);
    Put16(info + 14, std::uint16_t(8 * BytesPerPixel(bitmap.PixelFormat())));
    Put32(info + 20, imageSize);  // compression (16), resolution and colour counts stay 0
    return h;
}

void SaveBmpFile(const TBitmap& bitmap, const std::u16string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(CreateFileForWriting(path));
    if (!file)
        throw EFCreateError("Cannot create file \"" + UnicodeToAnsi(path, SystemCodePage()) + "\". " +
                            std::strerror(errno));
    const auto headers = BmpHeaders(bitmap);
    bool written = std::fwrite(headers.data(), 1, headers.size(), file.get()) == headers.size();
    if (written && bitmap.Storage()) {
        // The pixel memory is already the file's row layout: bottom-up, padded to 4.
        const std::size_t bytes = bitmap.Stride() * std::size_t(bitmap.Height());
        written = std::fwrite(bitmap.Storage()->Bits(), 1, bytes, file.get()) == bytes;
    }
    if (std::fclose(file.release()) != 0) written = false;
    if (!written) throw EStreamError("Stream write error");
}

void SaveBmpFile(const TBitmap& bitmap, const std::string& path) {
    SaveBmpFile(bitmap, AnsiToUnicode(path, SystemCodePage()));
}

void TBitmap::SaveToFile(const std::string& path) const { SaveBmpFile(*this, path); }

void TBitmap::LoadFromStream(TResourceStream& stream) { ReadBmp(stream, *this); }

void ReadBmp(TResourceStream& stream, TBitmap& bitmap) {
    const std::uint8_t* data = stream.Memory() + stream.Position();
    const std::size_t available = stream.Size() - stream.Position();
    if (available < kBmpHeadersSize || Get16(data) != kSignature) Invalid();
    const std::uint8_t* info = data + kBmpFileHeaderSize;
    const std::uint32_t pixelOffset = Get32(data + 10);
    const std::uint32_t infoSize = Get32(info + 0);
    const std::int32_t width = std::int32_t(Get32(info + 4));
    const std::int32_t storedHeight = std::int32_t(Get32(info + 8));
    const std::uint16_t planes = Get16(info + 12);
    const std::uint16_t bitCount = Get16(info + 14);
    const std::uint32_t compression = Get32(info + 16);
    if (infoSize < kBmpInfoHeaderSize || planes != 1 || compression != 0 || (bitCount != 24 && bitCount != 32) ||
        width <= 0 || storedHeight == 0 || storedHeight == INT32_MIN)
        Invalid();

    // A negative height stores the rows top-down.
    const bool topDown = storedHeight < 0;
    const int height = topDown ? -storedHeight : storedHeight;
    const TPixelFormat format = bitCount == 32 ? pf32bit : pf24bit;
    if (!FitsPixelMemory(width, height, format)) Invalid();
    const std::size_t stride = RowStride(width, format);
    if (pixelOffset < kBmpFileHeaderSize + infoSize || pixelOffset > available ||
        (available - pixelOffset) / stride < std::size_t(height))
        Invalid();

    bitmap.Allocate(width, height, format);
    const std::uint8_t* rows = data + pixelOffset;
    const std::size_t pixelBytes = std::size_t(width) * BytesPerPixel(format);
    for (int i = 0; i < height; ++i) {
        const int row = topDown ? i : height - 1 - i;
        std::memcpy(bitmap.ScanLine(row), rows + std::size_t(i) * stride, pixelBytes);
    }
    stream.Seek(stream.Position() + pixelOffset + stride * std::size_t(height));
}
