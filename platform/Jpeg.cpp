#include "platform/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "platform/ResourceStream.h"

namespace {

// libjpeg's error exit must not return. It jumps back into RunDecoder, a
// frame that holds no object with a destructor, so no C++ unwinding is
// skipped; the caller then throws.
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

// 0 on success, else libjpeg's message code. Rows are written straight into
// the bitmap's pixel memory in its blue, green, red order.
int RunDecoder(Decompressor& decoder, const std::uint8_t* data, std::size_t size,
               TBitmap& target) {
    jpeg_decompress_struct* info = &decoder.Info;
    if (setjmp(decoder.Errors.Jump)) return decoder.Errors.Code;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    info->out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(info);
    target.Allocate(int(info->output_width), int(info->output_height), pf24bit);
    while (info->output_scanline < info->output_height) {
        JSAMPROW rows[4];
        int count = 0;
        for (; count < 4 && info->output_scanline + count < info->output_height; ++count)
            rows[count] = target.ScanLine(int(info->output_scanline) + count);
        jpeg_read_scanlines(info, rows, JDIMENSION(count));
    }
    jpeg_finish_decompress(info);
    return 0;
}

}  // namespace

void DecodeJpeg(const std::uint8_t* data, std::size_t size, TBitmap& target) {
    Decompressor decoder;
    if (const int code = RunDecoder(decoder, data, size, target))
        throw EJPEG("JPEG error #" + std::to_string(code));
}

void TBitmap::Assign(const TJPEGImage& source) { source.AssignTo(*this); }

void TJPEGImage::LoadFromStream(TResourceStream& stream) {
    const std::uint8_t* from = stream.Memory() + stream.Position();
    FData.assign(from, stream.Memory() + stream.Size());
    stream.Seek(stream.Size());
}
