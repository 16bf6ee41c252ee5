#include "platform/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>

#include "platform/Display.h"
#include "platform/ResourceStream.h"

namespace {

// libjpeg's error exit must not return. It jumps back into ReadHeader or
// RunDecoder, frames that hold no object with a destructor, so no C++
// unwinding is skipped; the caller then throws.
struct ErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    int Code;
};

void ErrorExit(j_common_ptr info) {
    ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->Code = errors->Base.msg_code;
    std::longjmp(errors->Jump, 1);
}

// Warnings (such as a truncated stream, which libjpeg fills in) are not
// errors; nothing goes to stderr.
void OutputMessage(j_common_ptr) {}

// Owns the decompressor; jpeg_destroy_decompress is safe whatever stage an
// error stopped it at, also before jpeg_create_decompress has finished.
struct Decompressor {
    Decompressor() {
        Info.err = jpeg_std_error(&Errors.Base);
        Errors.Base.error_exit = ErrorExit;
        Errors.Base.output_message = OutputMessage;
    }
    ~Decompressor() { jpeg_destroy_decompress(&Info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct Info{};
    ErrorManager Errors{};
};

// The colours of a palette display: libjpeg quantizes the picture to as many
// colours as remain beside the system's twenty.
constexpr int kPaletteColours = 236;

// A row of palette indices, decoded into the start of its own row, becomes
// the colours they stand for; from the right, so that each index is read
// before its place is written.
void ExpandPaletteRow(const jpeg_decompress_struct& info, std::uint8_t* row, int bytes) {
    for (JDIMENSION x = info.output_width; x-- > 0;) {
        const int index = row[x];
        std::uint8_t* pixel = row + std::size_t(x) * std::size_t(bytes);
        pixel[0] = info.colormap[2][index];
        pixel[1] = info.colormap[1][index];
        pixel[2] = info.colormap[0][index];
        if (bytes == 4) pixel[3] = 0;
    }
}

// libjpeg fills the fourth byte with 255; a 24-bit picture widened by the
// canvas has 0 there, and so must this one.
void ClearFourthBytes(std::uint8_t* row, JDIMENSION width) {
    // Whole pixels as little-endian words, which the compiler vectorizes.
    for (JDIMENSION x = 0; x < width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, row + std::size_t(x) * 4, 4);
        pixel &= 0x00FFFFFFu;
        std::memcpy(row + std::size_t(x) * 4, &pixel, 4);
    }
}

// 0 on success, else libjpeg's message code (as for RunDecoder).
int ReadHeader(Decompressor& decoder, const std::uint8_t* data, std::size_t size) {
    jpeg_decompress_struct* info = &decoder.Info;
    if (setjmp(decoder.Errors.Jump)) return decoder.Errors.Code;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    return 0;
}

// After ReadHeader: 0 on success, else libjpeg's message code. Rows are
// written straight into the memory that rows gives, in blue, green, red order.
int RunDecoder(Decompressor& decoder, bool palette, TPixelFormat format, JpegRows& rows) {
    jpeg_decompress_struct* info = &decoder.Info;
    if (setjmp(decoder.Errors.Jump)) return decoder.Errors.Code;
    if (palette) {
        info->out_color_space = JCS_RGB;
        info->quantize_colors = TRUE;
        info->desired_number_of_colors = kPaletteColours;
    } else {
        info->out_color_space = format == pf32bit ? JCS_EXT_BGRX : JCS_EXT_BGR;
    }
    jpeg_start_decompress(info);
    rows.Start(int(info->output_width), int(info->output_height));
    while (info->output_scanline < info->output_height) {
        JSAMPROW strip[kJpegStripRows];
        const JDIMENSION first = info->output_scanline;
        int count = 0;
        for (; count < kJpegStripRows && first + JDIMENSION(count) < info->output_height; ++count)
            strip[count] = rows.Row(int(first) + count);
        const JDIMENSION read = jpeg_read_scanlines(info, strip, JDIMENSION(count));
        for (JDIMENSION r = 0; r < read; ++r) {
            if (palette)
                ExpandPaletteRow(*info, strip[r], BytesPerPixel(format));
            else if (format == pf32bit)
                ClearFourthBytes(strip[r], info->output_width);
        }
        rows.Done(int(first), int(first + read));
    }
    jpeg_finish_decompress(info);
    return 0;
}

[[noreturn]] void RaiseJpegError(int code) { throw EJPEG("JPEG error #" + std::to_string(code)); }

// A bitmap of the picture's size.
class BitmapRows : public JpegRows {
public:
    BitmapRows(TBitmap& target, TPixelFormat format) : FTarget(target), FFormat(format) {}
    void Start(int width, int height) override { FTarget.Allocate(width, height, FFormat); }
    std::uint8_t* Row(int y) override { return FTarget.ScanLine(y); }
    void Done(int, int) override {}

private:
    TBitmap& FTarget;
    TPixelFormat FFormat;
};

}  // namespace

void DecodeJpeg(const std::uint8_t* data, std::size_t size, JpegRows& rows, TPixelFormat format) {
    Decompressor decoder;
    int code = ReadHeader(decoder, data, size);
    if (code == 0) code = RunDecoder(decoder, PaletteDisplay(), format, rows);
    if (code != 0) RaiseJpegError(code);
}

void DecodeJpeg(const std::uint8_t* data, std::size_t size, TBitmap& target, TPixelFormat format) {
    BitmapRows rows(target, format);
    DecodeJpeg(data, size, rows, format);
}

void TBitmap::Assign(const TJPEGImage& source) { source.AssignTo(*this); }

TJPEGImage::Size TJPEGImage::ReadSize() const {
    Decompressor decoder;
    if (const int code = ReadHeader(decoder, FData.data(), FData.size())) RaiseJpegError(code);
    return {int(decoder.Info.image_width), int(decoder.Info.image_height)};
}

int TJPEGImage::Width() const { return ReadSize().Width; }

int TJPEGImage::Height() const { return ReadSize().Height; }

void TJPEGImage::LoadFromStream(TResourceStream& stream) {
    const std::uint8_t* from = stream.Memory() + stream.Position();
    FData.assign(from, stream.Memory() + stream.Size());
    stream.Seek(stream.Size());
}
