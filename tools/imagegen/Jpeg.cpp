#include "tools/imagegen/Jpeg.h"

// clang-format off
#include <cstdio>   // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace imagegen {
namespace {

constexpr int kDqtMarker = 0xDB;

// Position in natural (row-major) order of the i-th coefficient in zigzag order,
// the order in which DQT stores a table.
constexpr std::array<int, 64> kZigzagToNatural = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                                  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                                  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                                  58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

[[noreturn]] void ThrowLibjpegError(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    throw std::runtime_error(std::string("libjpeg: ") + text);
}

// Collects the compressed stream in memory.
struct VectorDestination {
    jpeg_destination_mgr manager{};
    Bytes* out = nullptr;
    std::array<JOCTET, 16384> buffer{};

    explicit VectorDestination(Bytes& target) : out(&target) {
        manager.init_destination = [](j_compress_ptr c) { Self(c).Reset(); };
        manager.empty_output_buffer = [](j_compress_ptr c) -> boolean {
            Self(c).Flush(Self(c).buffer.size());
            Self(c).Reset();
            return TRUE;
        };
        manager.term_destination = [](j_compress_ptr c) {
            Self(c).Flush(Self(c).buffer.size() - c->dest->free_in_buffer);
        };
    }
    static VectorDestination& Self(j_compress_ptr c) { return *reinterpret_cast<VectorDestination*>(c->dest); }
    void Reset() {
        manager.next_output_byte = buffer.data();
        manager.free_in_buffer = buffer.size();
    }
    void Flush(std::size_t n) { out->insert(out->end(), buffer.data(), buffer.data() + n); }
};
static_assert(offsetof(VectorDestination, manager) == 0, "libjpeg sees the manager at the start");

// A libjpeg compressor or decompressor whose errors become exceptions.
template <typename Info>
class Codec {
public:
    Codec() {
        info_.err = jpeg_std_error(&error_);
        error_.error_exit = ThrowLibjpegError;
        if constexpr (std::is_same_v<Info, jpeg_compress_struct>)
            jpeg_create_compress(&info_);
        else
            jpeg_create_decompress(&info_);
    }
    ~Codec() { jpeg_destroy(reinterpret_cast<j_common_ptr>(&info_)); }
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;
    Info* operator->() { return &info_; }
    Info* get() { return &info_; }

private:
    jpeg_error_mgr error_{};
    Info info_{};
};

void ApplySettings(jpeg_compress_struct* c, const JpegSettings& s) {
    jpeg_set_defaults(c);  // YCbCr, ids 1 2 3, Y on table 0, chroma on table 1
    jpeg_set_quality(c, s.quality, TRUE);
    c->optimize_coding = TRUE;
    c->dct_method = JDCT_ISLOW;
    if (!s.chromaHalved) {
        c->comp_info[0].h_samp_factor = 1;
        c->comp_info[0].v_samp_factor = 1;
    }
    c->write_JFIF_header = TRUE;
    c->JFIF_major_version = 1;
    c->JFIF_minor_version = 2;
    c->density_unit = UINT8(s.densityUnit);
    c->X_density = UINT16(s.xDensity);
    c->Y_density = UINT16(s.yDensity);
    c->write_Adobe_marker = s.adobeSegment ? TRUE : FALSE;
    c->restart_interval = s.restartInterval;
}

// libjpeg gives each table a DQT segment of its own; the pictures carry both in
// one, so the library is told the tables are already sent and gets them here.
Bytes CombinedQuantTables(jpeg_compress_struct* c) {
    Bytes payload;
    for (int table = 0; table < 2; ++table) {
        const JQUANT_TBL* q = c->quant_tbl_ptrs[table];
        payload.push_back(std::uint8_t(table));  // 8-bit precision, table number
        for (int natural : kZigzagToNatural) payload.push_back(std::uint8_t(q->quantval[natural]));
    }
    return payload;
}

}  // namespace

Bytes EncodeJpeg(const Rgb8Image& picture, const JpegSettings& settings) {
    Bytes out;
    VectorDestination destination(out);
    Codec<jpeg_compress_struct> c;
    c->dest = &destination.manager;
    c->image_width = JDIMENSION(picture.width);
    c->image_height = JDIMENSION(picture.height);
    c->input_components = 3;
    c->in_color_space = JCS_RGB;
    ApplySettings(c.get(), settings);

    c->quant_tbl_ptrs[0]->sent_table = TRUE;
    c->quant_tbl_ptrs[1]->sent_table = TRUE;
    jpeg_start_compress(c.get(), FALSE);  // FALSE: keep the tables marked as sent
    for (const JpegSegment& segment : settings.segments)
        jpeg_write_marker(c.get(), segment.marker, segment.payload.data(), unsigned(segment.payload.size()));
    const Bytes tables = CombinedQuantTables(c.get());
    jpeg_write_marker(c.get(), kDqtMarker, tables.data(), unsigned(tables.size()));

    while (c->next_scanline < c->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.Row(int(c->next_scanline)));
        jpeg_write_scanlines(c.get(), &row, 1);
    }
    jpeg_finish_compress(c.get());
    return out;
}

Rgb8Image DecodeJpeg(const Bytes& file) {
    Codec<jpeg_decompress_struct> d;
    jpeg_mem_src(d.get(), file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(d.get(), TRUE);
    d->out_color_space = JCS_RGB;
    jpeg_start_decompress(d.get());
    Rgb8Image out(int(d->output_width), int(d->output_height));
    while (d->output_scanline < d->output_height) {
        JSAMPROW row = out.Row(int(d->output_scanline));
        jpeg_read_scanlines(d.get(), &row, 1);
    }
    jpeg_finish_decompress(d.get());
    return out;
}

}  // namespace imagegen
