// Checks the pictures that the build renders into the generated folder against
// the formats the program and its resource script rely on: JPEG segment layout
// per picture, thumbnail bitmaps byte for byte, and the icon directories.
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadGenerated(const std::string& name) {
    std::ifstream in(std::string(VD_GENERATED_DIR) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("missing generated file " + name);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

unsigned Be16(const Bytes& b, std::size_t at) { return unsigned(b.at(at)) << 8 | b.at(at + 1); }
std::uint32_t Be32(const Bytes& b, std::size_t at) { return std::uint32_t(Be16(b, at)) << 16 | Be16(b, at + 2); }
unsigned Le16(const Bytes& b, std::size_t at) { return unsigned(b.at(at)) | unsigned(b.at(at + 1)) << 8; }
std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return std::uint32_t(Le16(b, at)) | std::uint32_t(Le16(b, at + 2)) << 16;
}

bool StartsWith(const Bytes& b, const char* text, std::size_t length) {
    return b.size() >= length && std::memcmp(b.data(), text, length) == 0;
}

// ---------------------------------------------------------------------------
// JPEG marker walker

constexpr int kSof0 = 0xC0, kDht = 0xC4, kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDqt = 0xDB, kDri = 0xDD;
constexpr int kApp0 = 0xE0, kApp2 = 0xE2, kApp12 = 0xEC, kApp13 = 0xED, kApp14 = 0xEE;

struct Segment {
    int marker;
    unsigned lengthField;  // counts itself
    Bytes payload;         // after the length field
};

struct JpegLayout {
    std::vector<Segment> segments;  // in file order, SOI and EOI not included
    int restartMarkers = 0;         // RSTn markers met inside the scans
    bool endsWithEoi = false;       // EOI is the last two bytes of the file

    std::vector<const Segment*> All(int marker) const {
        std::vector<const Segment*> found;
        for (const Segment& s : segments)
            if (s.marker == marker) found.push_back(&s);
        return found;
    }
    const Segment* One(int marker) const {
        const auto found = All(marker);
        return found.size() == 1 ? found.front() : nullptr;
    }
};

// Skips entropy-coded data: a 0xFF there is either stuffed (FF 00), a restart
// marker (FF D0..D7), or the start of the next marker.
std::size_t SkipScan(const Bytes& f, std::size_t at, int& restartMarkers) {
    while (at + 1 < f.size()) {
        if (f[at] != 0xFF) {
            ++at;
            continue;
        }
        const std::uint8_t next = f[at + 1];
        if (next == 0x00) {
            at += 2;
        } else if (next >= 0xD0 && next <= 0xD7) {
            ++restartMarkers;
            at += 2;
        } else {
            return at;
        }
    }
    throw std::runtime_error("scan runs off the end of the file");
}

JpegLayout WalkMarkers(const Bytes& f) {
    if (f.size() < 4 || f[0] != 0xFF || f[1] != kSoi) throw std::runtime_error("no SOI");
    JpegLayout layout;
    std::size_t at = 2;
    while (at + 1 < f.size()) {
        if (f[at] != 0xFF) throw std::runtime_error("expected a marker at " + std::to_string(at));
        const int marker = f[at + 1];
        if (marker == kEoi) {
            layout.endsWithEoi = at + 2 == f.size();
            return layout;
        }
        const unsigned length = Be16(f, at + 2);
        if (length < 2 || at + 2 + length > f.size()) throw std::runtime_error("segment overruns the file");
        layout.segments.push_back({marker, length, Bytes(f.begin() + long(at + 4), f.begin() + long(at + 2 + length))});
        at += 2 + length;
        if (marker == kSos) at = SkipScan(f, at, layout.restartMarkers);
    }
    throw std::runtime_error("no EOI");
}

// ---------------------------------------------------------------------------
// Properties every JPEG of the program shares

void ExpectCommonJpegLayout(const JpegLayout& j) {
    const Segment* jfif = j.One(kApp0);
    ASSERT_NE(jfif, nullptr) << "exactly one APP0";
    ASSERT_EQ(jfif->lengthField, 16u);
    EXPECT_TRUE(StartsWith(jfif->payload, "JFIF\0", 5));
    EXPECT_EQ(jfif->payload[5], 1);  // version 1.02
    EXPECT_EQ(jfif->payload[6], 2);
    EXPECT_EQ(jfif->payload[12], 0);  // no thumbnail
    EXPECT_EQ(jfif->payload[13], 0);

    const Segment* dqt = j.One(kDqt);
    ASSERT_NE(dqt, nullptr) << "exactly one DQT segment";
    ASSERT_EQ(dqt->payload.size(), 2u * 65u) << "two 8-bit tables";
    EXPECT_EQ(dqt->payload[0], 0x00);  // precision 0, table 0
    EXPECT_EQ(dqt->payload[65], 0x01);

    const Segment* sof = j.One(kSof0);
    ASSERT_NE(sof, nullptr) << "baseline frame";
    EXPECT_EQ(j.All(0xC1).size() + j.All(0xC2).size(), 0u);
    EXPECT_EQ(sof->payload[0], 8);
    ASSERT_EQ(sof->payload[5], 3);
    const int expectedTable[] = {0, 1, 1};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(sof->payload[6 + 3 * c], c + 1) << "component id";
        EXPECT_EQ(sof->payload[6 + 3 * c + 2], expectedTable[c]) << "quantization table of component " << c + 1;
    }
    EXPECT_EQ(j.All(kSos).size(), 1u) << "one scan";
    EXPECT_TRUE(j.endsWithEoi) << "bytes after EOI";
}

int Sampling(const JpegLayout& j, int component) { return j.One(kSof0)->payload[6 + 3 * component + 1]; }
unsigned FrameWidth(const JpegLayout& j) { return Be16(j.One(kSof0)->payload, 3); }
unsigned FrameHeight(const JpegLayout& j) { return Be16(j.One(kSof0)->payload, 1); }

struct Pixel {
    int r, g, b;
};

struct Decoded {
    unsigned width = 0, height = 0;
    std::vector<Pixel> pixels;  // top row first
};

[[noreturn]] void ThrowDecodeError(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    throw std::runtime_error(text);
}

// Full decode with libjpeg's defaults, as the program does it; a warning means
// damaged data that the decoder papered over.
Decoded Decode(const Bytes& file) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr error{};
    d.err = jpeg_std_error(&error);
    error.error_exit = ThrowDecodeError;
    jpeg_create_decompress(&d);
    struct Destroy {
        jpeg_decompress_struct* d;
        ~Destroy() { jpeg_destroy_decompress(d); }
    } destroy{&d};
    jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    Decoded out{d.output_width, d.output_height, {}};
    out.pixels.reserve(std::size_t(out.width) * out.height);
    std::vector<JSAMPLE> row(std::size_t(d.output_width) * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&d, rows, 1);
        for (std::size_t x = 0; x < d.output_width; ++x)
            out.pixels.push_back({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
    }
    jpeg_finish_decompress(&d);
    if (error.num_warnings != 0) throw std::runtime_error("decoder warnings");
    return out;
}

// ---------------------------------------------------------------------------
// The photographs

struct PhotographCase {
    const char* file;
    unsigned width, height;
    bool chromaHalved;  // 4:2:0, otherwise 4:4:4
    int densityUnit, density;
    bool hasDucky;        // APP12, 17 by its length field
    bool hasEditorBlock;  // APP13 5,606 and APP2 632 by their length fields
    unsigned restartInterval;
};

const PhotographCase kPhotographs[] = {
    {"IMG01.jpg", 1200, 900, true, 0, 100, true, false, 0},  {"IMG02.jpg", 1200, 900, true, 0, 100, true, false, 0},
    {"IMG03.jpg", 1200, 900, true, 0, 100, true, false, 0},  {"IMG04.jpg", 1200, 877, true, 0, 100, true, false, 0},
    {"IMG05.jpg", 1200, 900, true, 0, 100, true, false, 0},  {"IMG06.jpg", 1200, 754, true, 0, 100, true, false, 0},
    {"IMG07.jpg", 1200, 900, true, 0, 100, true, false, 0},  {"IMG08.jpg", 1200, 710, true, 0, 100, true, false, 0},
    {"IMG09.jpg", 1200, 825, true, 0, 100, true, false, 0},  {"IMG10.jpg", 1200, 900, true, 0, 100, true, false, 0},
    {"IMG11.jpg", 1200, 800, false, 1, 7, false, true, 150},
};

void PrintTo(const PhotographCase& c, std::ostream* os) { *os << c.file; }

class GeneratedPhotograph : public testing::TestWithParam<PhotographCase> {
protected:
    void SetUp() override {
        file_ = ReadGenerated(GetParam().file);
        layout_ = WalkMarkers(file_);
    }
    Bytes file_;
    JpegLayout layout_;
};

TEST_P(GeneratedPhotograph, HasTheSharedJpegLayout) { ExpectCommonJpegLayout(layout_); }

TEST_P(GeneratedPhotograph, FrameAndDecodedSizeMatchTheCatalogue) {
    const PhotographCase& p = GetParam();
    EXPECT_EQ(FrameWidth(layout_), p.width);
    EXPECT_EQ(FrameHeight(layout_), p.height);
    const Decoded decoded = Decode(file_);
    EXPECT_EQ(decoded.width, p.width);
    EXPECT_EQ(decoded.height, p.height);
}

TEST_P(GeneratedPhotograph, SamplingAndDensity) {
    const PhotographCase& p = GetParam();
    EXPECT_EQ(Sampling(layout_, 0), p.chromaHalved ? 0x22 : 0x11);
    EXPECT_EQ(Sampling(layout_, 1), 0x11);
    EXPECT_EQ(Sampling(layout_, 2), 0x11);
    const Bytes& jfif = layout_.One(kApp0)->payload;
    EXPECT_EQ(jfif[7], p.densityUnit);
    EXPECT_EQ(Be16(jfif, 8), unsigned(p.density));
    EXPECT_EQ(Be16(jfif, 10), unsigned(p.density));
}

TEST_P(GeneratedPhotograph, AdobeSegmentSaysYCbCr) {
    const Segment* adobe = layout_.One(kApp14);
    ASSERT_NE(adobe, nullptr);
    EXPECT_EQ(adobe->lengthField, 14u);
    EXPECT_TRUE(StartsWith(adobe->payload, "Adobe", 5));
    EXPECT_EQ(adobe->payload.back(), 1) << "colour transform";
}

TEST_P(GeneratedPhotograph, ApplicationSegmentsOfItsKind) {
    const PhotographCase& p = GetParam();
    const Segment* ducky = layout_.One(kApp12);
    const Segment* editor = layout_.One(kApp13);
    const Segment* icc = layout_.One(kApp2);
    if (p.hasDucky) {
        ASSERT_NE(ducky, nullptr);
        EXPECT_EQ(ducky->lengthField, 17u);
        EXPECT_TRUE(StartsWith(ducky->payload, "Ducky", 5));
    } else {
        EXPECT_TRUE(layout_.All(kApp12).empty());
    }
    if (p.hasEditorBlock) {
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->lengthField, 5606u);
        EXPECT_TRUE(StartsWith(editor->payload, "Photoshop 3.0\0", 14));
        ASSERT_NE(icc, nullptr);
        EXPECT_EQ(icc->lengthField, 632u);
        EXPECT_TRUE(StartsWith(icc->payload, "ICC_PROFILE\0\1\1", 14)) << "one chunk of one";
    } else {
        EXPECT_TRUE(layout_.All(kApp13).empty());
        EXPECT_TRUE(layout_.All(kApp2).empty());
    }
}

TEST_P(GeneratedPhotograph, RestartInterval) {
    const PhotographCase& p = GetParam();
    const Segment* dri = layout_.One(kDri);
    if (p.restartInterval == 0) {
        EXPECT_EQ(dri, nullptr);
        EXPECT_EQ(layout_.restartMarkers, 0);
        return;
    }
    ASSERT_NE(dri, nullptr);
    EXPECT_EQ(Be16(dri->payload, 0), p.restartInterval);
    const int mcuSize = p.chromaHalved ? 16 : 8;
    const int mcus = int((p.width + mcuSize - 1) / mcuSize * ((p.height + mcuSize - 1) / mcuSize));
    EXPECT_EQ(layout_.restartMarkers, (mcus - 1) / int(p.restartInterval)) << "markers in the scan";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, GeneratedPhotograph, testing::ValuesIn(kPhotographs),
                         [](const auto& param) { return std::string(param.param.file).substr(0, 5); });

// ---------------------------------------------------------------------------
// IMG11's editor block and colour profile

class GeneratedArtwork : public testing::Test {
protected:
    void SetUp() override { layout_ = WalkMarkers(ReadGenerated("IMG11.jpg")); }
    JpegLayout layout_;
};

TEST_F(GeneratedArtwork, IccProfileIsWellFormed) {
    const Segment* icc = layout_.One(kApp2);
    ASSERT_NE(icc, nullptr);
    const Bytes profile(icc->payload.begin() + 14, icc->payload.end());
    ASSERT_GE(profile.size(), 132u);
    EXPECT_EQ(Be32(profile, 0), profile.size()) << "profile's own size field";
    EXPECT_EQ(std::string(profile.begin() + 36, profile.begin() + 40), "acsp");
    EXPECT_EQ(std::string(profile.begin() + 12, profile.begin() + 24), "mntrRGB XYZ ");

    const std::uint32_t count = Be32(profile, 128);
    ASSERT_LE(132u + count * 12u, profile.size());
    std::vector<std::string> seen;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 132 + i * 12;
        const std::string signature(profile.begin() + long(entry), profile.begin() + long(entry) + 4);
        const std::uint32_t offset = Be32(profile, entry + 4), size = Be32(profile, entry + 8);
        ASSERT_LE(std::uint64_t(offset) + size, profile.size()) << signature;
        EXPECT_EQ(offset % 4, 0u) << signature;
        const std::string type(profile.begin() + offset, profile.begin() + offset + 4);
        const char* expectedType = signature == "desc"            ? "desc"
                                   : signature == "cprt"          ? "text"
                                   : signature.substr(1) == "TRC" ? "curv"
                                                                  : "XYZ ";
        EXPECT_EQ(type, expectedType) << signature;
        seen.push_back(signature);
    }
    for (const char* required : {"desc", "cprt", "wtpt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), required), seen.end()) << required;
}

// The block is a run of "8BIM" resources that fills it exactly; the preview is
// a JPEG of its own, laid out like the others.
TEST_F(GeneratedArtwork, EditorBlockCarriesAPreviewJpeg) {
    const Bytes& block = layout_.One(kApp13)->payload;
    std::size_t at = 14;
    std::optional<Bytes> preview;
    while (at < block.size()) {
        ASSERT_TRUE(std::memcmp(block.data() + at, "8BIM", 4) == 0) << "resource at " << at;
        const unsigned id = Be16(block, at + 4);
        const std::size_t nameLength = block.at(at + 6);
        const std::size_t dataAt = at + 6 + (nameLength + 2) / 2 * 2 + 4;
        const std::uint32_t size = Be32(block, dataAt - 4);
        ASSERT_LE(dataAt + size, block.size());
        if (id == 0x040C) {
            ASSERT_GE(size, 28u);
            EXPECT_EQ(Be32(block, dataAt + 20), size - 28) << "compressed size field";
            preview = Bytes(block.begin() + long(dataAt + 28), block.begin() + long(dataAt + size));
        }
        at = dataAt + (size + 1) / 2 * 2;
    }
    EXPECT_EQ(at, block.size()) << "resources fill the block";
    ASSERT_TRUE(preview.has_value());
    ExpectCommonJpegLayout(WalkMarkers(*preview));
    const Decoded size = Decode(*preview);
    EXPECT_EQ(size.width, 160u);
    EXPECT_EQ(size.height, 107u);
}

// ---------------------------------------------------------------------------
// The banner

TEST(GeneratedBanner, IsABaselineJfif102PictureOf450By150) {
    const Bytes file = ReadGenerated("BANNER.jpg");
    const JpegLayout layout = WalkMarkers(file);
    ExpectCommonJpegLayout(layout);
    const Decoded size = Decode(file);
    EXPECT_EQ(size.width, 450u);
    EXPECT_EQ(size.height, 150u);
}

// ---------------------------------------------------------------------------
// The thumbnails

constexpr int kThumbWidth = 105, kThumbHeight = 85, kRowBytes = 316;

struct ThumbnailCase {
    const char* file;
    const char* photograph;
    int pictureRows, blackAbove, blackBelow;
};

const ThumbnailCase kThumbnails[] = {
    {"CH01.bmp", "IMG01.jpg", 79, 3, 3}, {"CH02.bmp", "IMG02.jpg", 79, 3, 3},   {"CH03.bmp", "IMG03.jpg", 79, 3, 3},
    {"CH04.bmp", "IMG04.jpg", 77, 4, 4}, {"CH05.bmp", "IMG05.jpg", 79, 3, 3},   {"CH06.bmp", "IMG06.jpg", 66, 9, 10},
    {"CH07.bmp", "IMG07.jpg", 79, 3, 3}, {"CH08.bmp", "IMG08.jpg", 62, 11, 12}, {"CH09.bmp", "IMG09.jpg", 72, 6, 7},
    {"CH10.bmp", "IMG10.jpg", 79, 3, 3},
};

struct HeaderField {
    std::size_t offset, width;
    std::uint32_t value;
};

const HeaderField kBmpHeader[] = {
    {0, 2, 0x4D42},  // "BM"
    {2, 4, 26916},  {6, 2, 0},  {8, 2, 0},      {10, 4, 54},   {14, 4, 40},   {18, 4, 105}, {22, 4, 85}, {26, 2, 1},
    {28, 2, 24},    {30, 4, 0}, {34, 4, 26862}, {38, 4, 2834}, {42, 4, 2834}, {46, 4, 0},   {50, 4, 0},
};

void PrintTo(const ThumbnailCase& c, std::ostream* os) { *os << c.file; }

class GeneratedThumbnail : public testing::TestWithParam<ThumbnailCase> {
protected:
    void SetUp() override { file_ = ReadGenerated(GetParam().file); }
    // Row 0 is the top row of the picture; the file stores the bottom row first.
    Pixel At(int x, int topRow) const {
        const std::size_t at = 54 + std::size_t(kThumbHeight - 1 - topRow) * kRowBytes + std::size_t(x) * 3;
        return {file_.at(at + 2), file_.at(at + 1), file_.at(at)};
    }
    bool RowIsBlack(int topRow) const {
        for (int x = 0; x < kThumbWidth; ++x) {
            const Pixel p = At(x, topRow);
            if (p.b != 0 || p.g != 0 || p.r != 0) return false;
        }
        return true;
    }
    Bytes file_;
};

TEST_P(GeneratedThumbnail, HeaderAndSizeFollowTheLayout) {
    ASSERT_EQ(file_.size(), 26916u);
    for (const HeaderField& f : kBmpHeader)
        EXPECT_EQ(f.width == 2 ? Le16(file_, f.offset) : Le32(file_, f.offset), f.value) << "at offset " << f.offset;
    EXPECT_EQ(file_[26914], 0);
    EXPECT_EQ(file_[26915], 0);
}

TEST_P(GeneratedThumbnail, BandsAreBlackAndPictureRowsAreNot) {
    const ThumbnailCase& t = GetParam();
    ASSERT_EQ(t.blackAbove + t.pictureRows + t.blackBelow, kThumbHeight);
    ASSERT_EQ(file_.size(), 26916u);
    for (int row = 0; row < kThumbHeight; ++row) {
        const bool band = row < t.blackAbove || row >= t.blackAbove + t.pictureRows;
        EXPECT_EQ(RowIsBlack(row), band) << "row " << row << " from the top";
    }
}

// Mean colour of each quarter of a picture.
std::array<double, 12> Signature(const std::vector<Pixel>& pixels, int width, int height) {
    std::array<double, 12> cells{};
    std::array<int, 4> counts{};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int cell = (y * 2 / height) * 2 + x * 2 / width;
            const Pixel& p = pixels[std::size_t(y) * width + x];
            cells[cell * 3] += p.r;
            cells[cell * 3 + 1] += p.g;
            cells[cell * 3 + 2] += p.b;
            ++counts[cell];
        }
    for (int i = 0; i < 12; ++i) cells[i] /= counts[i / 3];
    return cells;
}

// Decoding all ten photographs once serves every thumbnail.
const std::vector<std::array<double, 12>>& PhotographSignatures() {
    static const std::vector<std::array<double, 12>> signatures = [] {
        std::vector<std::array<double, 12>> all;
        for (const ThumbnailCase& t : kThumbnails) {
            const Decoded photo = Decode(ReadGenerated(t.photograph));
            all.push_back(Signature(photo.pixels, int(photo.width), int(photo.height)));
        }
        return all;
    }();
    return signatures;
}

// Thumbnail n must show photograph n: its coarse layout of colours is nearer
// to that photograph's than to any other one's.
TEST_P(GeneratedThumbnail, ShowsItsOwnPhotograph) {
    const ThumbnailCase& t = GetParam();
    std::vector<Pixel> picture;
    for (int row = t.blackAbove; row < t.blackAbove + t.pictureRows; ++row)
        for (int x = 0; x < kThumbWidth; ++x) picture.push_back(At(x, row));
    const auto mine = Signature(picture, kThumbWidth, t.pictureRows);

    std::string nearest;
    double best = std::numeric_limits<double>::max();
    for (std::size_t n = 0; n < std::size(kThumbnails); ++n) {
        const auto& theirs = PhotographSignatures()[n];
        double distance = 0;
        for (int i = 0; i < 12; ++i) distance += (mine[i] - theirs[i]) * (mine[i] - theirs[i]);
        if (distance < best) {
            best = distance;
            nearest = kThumbnails[n].photograph;
        }
    }
    EXPECT_EQ(nearest, t.photograph);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, GeneratedThumbnail, testing::ValuesIn(kThumbnails),
                         [](const auto& param) { return std::string(param.param.file).substr(0, 4); });

// ---------------------------------------------------------------------------
// The icons

struct IconImageCase {
    int size, colours, bitsPerPixel;
    std::uint32_t bytes;
};

struct IconCase {
    const char* file;
    std::vector<IconImageCase> images;
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << c.file; }

class GeneratedIcon : public testing::TestWithParam<IconCase> {};

TEST_P(GeneratedIcon, DirectoryAndImagesFollowTheLayout) {
    const IconCase& icon = GetParam();
    const Bytes f = ReadGenerated(icon.file);
    ASSERT_GE(f.size(), 6u);
    EXPECT_EQ(Le16(f, 0), 0u);
    EXPECT_EQ(Le16(f, 2), 1u) << "icon type";
    ASSERT_EQ(Le16(f, 4), icon.images.size());
    std::size_t expectedOffset = 6 + 16 * icon.images.size();
    for (std::size_t i = 0; i < icon.images.size(); ++i) {
        const IconImageCase& img = icon.images[i];
        const std::size_t entry = 6 + 16 * i;
        SCOPED_TRACE("image " + std::to_string(img.size));
        EXPECT_EQ(f.at(entry), img.size);
        EXPECT_EQ(f.at(entry + 1), img.size);
        EXPECT_EQ(f.at(entry + 2), img.colours == 16 ? 16 : 0);
        EXPECT_EQ(Le16(f, entry + 4), 1u) << "planes";
        EXPECT_EQ(Le16(f, entry + 6), unsigned(img.bitsPerPixel));
        EXPECT_EQ(Le32(f, entry + 8), img.bytes);
        const std::uint32_t offset = Le32(f, entry + 12);
        EXPECT_EQ(offset, expectedOffset);
        expectedOffset = offset + img.bytes;

        ASSERT_LE(std::size_t(offset) + img.bytes, f.size());
        EXPECT_EQ(Le32(f, offset), 40u) << "BITMAPINFOHEADER";
        EXPECT_EQ(Le32(f, offset + 4), std::uint32_t(img.size));
        EXPECT_EQ(Le32(f, offset + 8), std::uint32_t(img.size) * 2) << "height covers colour and mask";
        EXPECT_EQ(Le16(f, offset + 14), unsigned(img.bitsPerPixel));
    }
    EXPECT_EQ(f.size(), expectedOffset) << "nothing after the last image";
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, GeneratedIcon,
    testing::Values(IconCase{"MAINICON.ico",
                             {{48, 0, 32, 9640}, {32, 0, 32, 4264}, {24, 0, 32, 2440}, {16, 0, 32, 1128}}},
                    IconCase{"FLAG_US.ico", {{32, 16, 4, 744}}}, IconCase{"FLAG_ES.ico", {{32, 16, 4, 744}}}),
    [](const auto& param) {
        std::string name = param.param.file;
        return name.substr(0, name.find('.'));
    });

// The application icon is the mark on transparency: its corners are clear
// (alpha 0 and the AND bit set) while its centre is opaque.
TEST(GeneratedMainIcon, CornersAreTransparentAndCentreIsOpaque) {
    const Bytes f = ReadGenerated("MAINICON.ico");
    for (std::size_t i = 0; i < 4; ++i) {
        const int size = f.at(6 + 16 * i);
        SCOPED_TRACE("image " + std::to_string(size));
        const std::size_t colour = Le32(f, 6 + 16 * i + 12) + 40;
        const std::size_t mask = colour + std::size_t(size) * size * 4;
        const std::size_t maskRow = (std::size_t(size) + 31) / 32 * 4;
        auto alpha = [&](int x, int bottomRow) { return f.at(colour + (std::size_t(bottomRow) * size + x) * 4 + 3); };
        auto andBit = [&](int x, int bottomRow) {
            return (f.at(mask + bottomRow * maskRow + x / 8) >> (7 - x % 8)) & 1;
        };
        EXPECT_EQ(alpha(0, 0), 0);
        EXPECT_EQ(andBit(0, 0), 1);
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        EXPECT_EQ(andBit(size / 2, size / 2), 0);
    }
}

}  // namespace
