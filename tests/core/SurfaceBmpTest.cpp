#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/ResourceStream.h"
#include "platform/memory/ResourceStream.h"
#include "tests/support/SurfaceFixtures.h"
#include "tests/support/SurfaceOversize.h"

using namespace surface_test;

namespace {

std::uint32_t Field32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

std::uint16_t Field16(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return std::uint16_t(bytes[offset] | bytes[offset + 1] << 8);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = std::uint8_t(value >> (8 * i));
}

class SurfaceBmp : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vd_surface_bmp_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
    }
    void TearDown() override {
        for (const std::string& file : FFiles) std::remove(file.c_str());
        rmdir(FFolder.c_str());
    }
    std::string File(const std::string& name) {
        FFiles.push_back(FFolder + "/" + name);
        return FFiles.back();
    }
    static std::vector<std::uint8_t> ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Reads BMP bytes through a resource stream, as the thumbnails are read.
    static void Load(const std::vector<std::uint8_t>& bytes, TBitmap& bitmap) {
        MemoryResourceModule module;
        module.Add("PICTURE", RT_RCDATA_ID, bytes);
        TResourceStream stream(module, "picture");
        bitmap.LoadFromStream(stream);
    }

    std::string FFolder;
    std::vector<std::string> FFiles;
};

}  // namespace

TEST_F(SurfaceBmp, SavedFileHasTheHeadersAndReadsBackAsTheSamePicture) {
    struct Case {
        int width, height;
        TPixelFormat format;
        std::uint16_t bits;
        std::uint32_t stride;
    };
    const Case cases[] = {
        {5, 3, pf24bit, 24, 16}, {1, 1, pf24bit, 24, 4}, {7, 4, pf32bit, 32, 28}, {105, 85, pf24bit, 24, 316}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.bits);
        TBitmap original;
        MakeCoordinateBitmap(original, c.width, c.height, c.format);
        const std::string path = File("picture.bmp");
        original.SaveToFile(path);

        const std::vector<std::uint8_t> bytes = ReadAll(path);
        const std::uint32_t imageSize = c.stride * std::uint32_t(c.height);
        ASSERT_EQ(bytes.size(), 54u + imageSize);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(Field32(bytes, 2), bytes.size());  // file size
        EXPECT_EQ(Field32(bytes, 10), 54u);          // offset of the rows
        EXPECT_EQ(Field32(bytes, 14), 40u);          // BITMAPINFOHEADER
        EXPECT_EQ(Field32(bytes, 18), std::uint32_t(c.width));
        EXPECT_EQ(Field32(bytes, 22), std::uint32_t(c.height));  // positive: bottom-up
        EXPECT_EQ(Field16(bytes, 26), 1);
        EXPECT_EQ(Field16(bytes, 28), c.bits);
        EXPECT_EQ(Field32(bytes, 30), 0u);  // uncompressed
        EXPECT_EQ(Field32(bytes, 34), imageSize);
        // The first stored row is the bottom one; its padding is zero.
        EXPECT_EQ(bytes[54 + 1], c.height - 1);  // green = y of the bottom row
        for (std::uint32_t i = std::uint32_t(c.width) * (c.bits / 8); i < c.stride; ++i)
            EXPECT_EQ(bytes[54 + i], 0) << "padding byte " << i;

        TBitmap loaded;
        Load(bytes, loaded);
        ASSERT_EQ(loaded.Width(), c.width);
        ASSERT_EQ(loaded.Height(), c.height);
        ASSERT_EQ(loaded.PixelFormat(), c.format);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) ASSERT_EQ(PixelAt(loaded, x, y), Coordinate(x, y));
    }
}

TEST_F(SurfaceBmp, SavingOverwritesAnExistingFile) {
    const std::string path = File("again.bmp");
    TBitmap large;
    MakeCoordinateBitmap(large, 20, 20, pf24bit);
    large.SaveToFile(path);
    TBitmap small;
    MakeCoordinateBitmap(small, 2, 2, pf24bit);
    small.SaveToFile(path);
    EXPECT_EQ(ReadAll(path).size(), 54u + 2 * 8u);  // rows of 6 bytes padded to 8
}

TEST_F(SurfaceBmp, FileThatCannotBeCreatedRaisesTheCreationError) {
    TBitmap bitmap;
    MakeCoordinateBitmap(bitmap, 2, 2, pf24bit);
    const std::string path = FFolder + "/no such folder/x.bmp";
    try {
        bitmap.SaveToFile(path);
        FAIL() << "no error";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Cannot create file \"" + path + "\". ", 0), 0u) << error.what();
    }
}

TEST_F(SurfaceBmp, ThumbnailLayoutWithArbitraryPaddingAndTailIsRead) {
    // 105 x 85 at 24 bits, rows of 316 bytes whose last byte is junk, and two
    // extra bytes counted in the image size.
    std::vector<std::uint8_t> bytes(26916, 0);
    TBitmap reference;
    MakeCoordinateBitmap(reference, 105, 85, pf24bit);
    const auto headers = BmpHeaders(reference);
    std::copy(headers.begin(), headers.end(), bytes.begin());
    Put32(bytes, 2, 26916);
    Put32(bytes, 34, 26862);
    Put32(bytes, 38, 2834);
    Put32(bytes, 42, 2834);
    for (int stored = 0; stored < 85; ++stored) {
        std::copy_n(reference.ScanLine(84 - stored), 315, bytes.begin() + 54 + stored * 316);
        bytes[54 + stored * 316 + 315] = std::uint8_t(0xA5 ^ stored);
    }
    TBitmap thumbnail;
    Load(bytes, thumbnail);
    ASSERT_EQ(thumbnail.Width(), 105);
    ASSERT_EQ(thumbnail.Height(), 85);
    for (int y = 0; y < 85; ++y)
        for (int x = 0; x < 105; ++x) ASSERT_EQ(PixelAt(thumbnail, x, y), Coordinate(x, y));
}

TEST_F(SurfaceBmp, TopDownRowsAreReadTopFirst) {
    TBitmap reference;
    MakeCoordinateBitmap(reference, 3, 2, pf32bit);
    std::vector<std::uint8_t> bytes(54 + 24);
    const auto headers = BmpHeaders(reference);
    std::copy(headers.begin(), headers.end(), bytes.begin());
    Put32(bytes, 22, std::uint32_t(-2));
    std::copy_n(reference.ScanLine(0), 12, bytes.begin() + 54);
    std::copy_n(reference.ScanLine(1), 12, bytes.begin() + 66);
    TBitmap loaded;
    Load(bytes, loaded);
    ASSERT_EQ(loaded.Height(), 2);
    EXPECT_EQ(PixelAt(loaded, 2, 0), Coordinate(2, 0));
    EXPECT_EQ(PixelAt(loaded, 2, 1), Coordinate(2, 1));
}

TEST_F(SurfaceBmp, DataThatIsNotABitmapWeReadIsRejected) {
    TBitmap reference;
    MakeCoordinateBitmap(reference, 4, 3, pf24bit);
    const auto headers = BmpHeaders(reference);
    std::vector<std::uint8_t> good(headers.begin(), headers.end());
    good.resize(54 + 12 * 3, 0);

    struct Case {
        const char* what;
        std::size_t offset;
        std::uint32_t value;
        int width;  // 2 or 4 bytes
    };
    const Case cases[] = {
        {"signature", 0, 0x4D43, 2},
        {"8 bits a pixel", 28, 8, 2},
        {"16 bits a pixel", 28, 16, 2},
        {"compressed", 30, 1, 4},
        {"two planes", 26, 2, 2},
        {"zero width", 18, 0, 4},
        {"negative width", 18, std::uint32_t(-4), 4},
        {"zero height", 22, 0, 4},
        {"more rows than data", 22, 4, 4},
        {"rows beyond the data", 10, 60, 4},
        {"rows inside the header", 10, 20, 4},
        {"short info header", 14, 12, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        if (c.width == 2) {
            bytes[c.offset] = std::uint8_t(c.value);
            bytes[c.offset + 1] = std::uint8_t(c.value >> 8);
        } else {
            Put32(bytes, c.offset, c.value);
        }
        TBitmap bitmap;
        try {
            Load(bytes, bitmap);
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidGraphic& error) {
            EXPECT_STREQ(error.what(), "Bitmap image is not valid");
        }
    }
    for (std::size_t size : {std::size_t(0), std::size_t(20), std::size_t(53), good.size() - 1}) {
        TBitmap bitmap;
        EXPECT_THROW(Load(std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(size)), bitmap),
                     EInvalidGraphic)
            << size << " bytes";
    }
    TBitmap bitmap;
    EXPECT_NO_THROW(Load(good, bitmap));
}

TEST_F(SurfaceBmp, StreamMovesPastTheRows) {
    TBitmap reference;
    MakeCoordinateBitmap(reference, 2, 2, pf24bit);
    const auto headers = BmpHeaders(reference);
    std::vector<std::uint8_t> bytes(headers.begin(), headers.end());
    bytes.resize(54 + 16 + 5, 0);
    MemoryResourceModule module;
    module.Add("PICTURE", RT_RCDATA_ID, bytes);
    TResourceStream stream(module, "picture");
    TBitmap bitmap;
    bitmap.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), 54u + 16u);
}

TEST(SurfaceBmpSize, HeadersAnnouncingMoreThanTheLimitAreNotValid) { ExpectOversizeBmpsRejected(); }
