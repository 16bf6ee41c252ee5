// The copy, gather and fill rows that have vector versions: every path the
// dispatcher can pick against the rows' meaning, on runs of any length and
// alignment and on the column tables of stretches at odd scales. Portable:
// the Windows test program builds and runs this same file, so the 32-bit
// rows meet the same cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/pixel/Dispatch.h"
#include "tests/support/PixelNoise.h"

namespace pixel {
template <typename RowFunction>
void PrintTo(const RowPath<RowFunction>& path, std::ostream* out) {
    *out << path.Name;
}
}  // namespace pixel

namespace {

using pixel_test::Bytes;
using pixel_test::Noise;

template <typename RowFunction>
class RowPathTest : public testing::TestWithParam<pixel::RowPath<RowFunction>> {
protected:
    void SetUp() override {
        if (!this->GetParam().Runs(pixel::DetectCpuFeatures()))
            GTEST_SKIP() << this->GetParam().Name << " does not run on this CPU";
    }
};

// Target offsets of any alignment; guards after the run show a write past it.
constexpr std::size_t kTargetOffsets[] = {0, 1, 4, 8, 12, 13};
constexpr std::size_t kGuard = 64;

// ---- Copy, 4-byte pixels to 4-byte pixels --------------------------------

using CopyPathTest = RowPathTest<pixel::CopyRow>;

TEST_P(CopyPathTest, AnyLengthAndAlignmentOfEitherSide) {
    const Bytes source = Noise(1921 * 4 + 16, 4);
    std::vector<std::size_t> counts;
    for (std::size_t n = 0; n <= 37; ++n) counts.push_back(n);
    counts.push_back(1921);
    for (const std::size_t count : counts)
        for (const std::size_t at : kTargetOffsets)
            for (const std::size_t from : {0, 3, 4}) {
                const Bytes background = Noise(count * 4 + 16 + kGuard, 5);
                Bytes expected = background, actual = background;
                std::memcpy(&expected[at], &source[from], count * 4);
                GetParam().Row(&source[from], &actual[at], count);
                ASSERT_EQ(actual, expected) << count << " pixels, source at +" << from << ", target at +" << at;
            }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, CopyPathTest, testing::ValuesIn(pixel::kCopyPathsFor4To4),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Gather, 4-byte pixels to 4-byte pixels ------------------------------

using GatherPathTest = RowPathTest<pixel::GatherRow>;

// Byte offsets of the pixels that a row of targetWidth samples from a row of
// sourceWidth: the cell centres of a nearest-neighbour stretch.
std::vector<std::size_t> StretchColumns(std::size_t sourceWidth, std::size_t targetWidth) {
    std::vector<std::size_t> offsets(targetWidth);
    for (std::size_t k = 0; k < targetWidth; ++k) offsets[k] = (2 * k + 1) * sourceWidth / (2 * targetWidth) * 4;
    return offsets;
}

void ExpectGathered(const pixel::RowPath<pixel::GatherRow>& path, const Bytes& source,
                    const std::vector<std::size_t>& offsets, const char* what) {
    const Bytes background = Noise(offsets.size() * 4 + 16 + kGuard, 7);
    for (const std::size_t at : kTargetOffsets) {
        Bytes expected = background, actual = background;
        for (std::size_t i = 0; i < offsets.size(); ++i) std::memcpy(&expected[at + i * 4], &source[offsets[i]], 4);
        path.Row(source.data(), offsets.data(), &actual[at], offsets.size());
        ASSERT_EQ(actual, expected) << what << ": " << offsets.size() << " pixels, target at +" << at;
    }
}

TEST_P(GatherPathTest, StretchesAtOddScalesTakeTheTablesPixels) {
    const Bytes source = Noise(1201 * 4, 1);
    struct Scale {
        std::size_t source, target;
    };
    const Scale scales[] = {{1200, 1920}, {1201, 1919}, {37, 193}, {301, 97}, {97, 97}, {5, 3}, {1, 11}, {3, 1}};
    for (const Scale& scale : scales)
        ExpectGathered(GetParam(), source, StretchColumns(scale.source, scale.target),
                       (std::to_string(scale.source) + " to " + std::to_string(scale.target)).c_str());
}

TEST_P(GatherPathTest, AnyLengthAndAnyOrderOfOffsets) {
    const Bytes source = Noise(512 * 4, 2);
    std::vector<std::size_t> offsets;
    for (std::size_t count = 0; count <= 37; ++count) {
        // Backwards, repeated and byte-granular: the row takes the table as it is.
        offsets.assign(count, 0);
        for (std::size_t i = 0; i < count; ++i) offsets[i] = (count - i) * 41 % 509 * 4 + i % 3;
        ExpectGathered(GetParam(), source, offsets, "scattered");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, GatherPathTest, testing::ValuesIn(pixel::kGatherPathsFor4To4),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Stretch over column groups, 4-byte pixels ---------------------------

using StretchPathTest = RowPathTest<pixel::StretchRow>;

// Groups of any First that keeps eight source pixels inside the row and
// lanes in any order, the last group's First at the row's end.
std::vector<pixel::ColumnGroup> AnyGroups(std::size_t count, std::size_t sourceWidth) {
    std::vector<pixel::ColumnGroup> groups((count + 7) / 8);
    std::uint32_t seed = 11;
    for (pixel::ColumnGroup& group : groups) {
        seed = seed * 1664525u + 1013904223u;
        group.First = std::uint32_t(seed >> 8) % std::uint32_t(sourceWidth - 7);
        for (std::uint8_t& lane : group.Lanes) {
            seed = seed * 1664525u + 1013904223u;
            lane = std::uint8_t(seed >> 29);
        }
    }
    if (!groups.empty()) groups.back().First = std::uint32_t(sourceWidth - 8);
    return groups;
}

TEST_P(StretchPathTest, AnyGroupsLengthAndAlignmentTakeTheGroupsPixels) {
    for (const std::size_t sourceWidth : {8, 1200}) {
        // Exactly the row, so that a read past its end is one past the buffer.
        const Bytes source = Noise(sourceWidth * 4, 9);
        std::vector<std::size_t> counts;
        for (std::size_t n = 0; n <= 37; ++n) counts.push_back(n);
        counts.push_back(1921);
        for (const std::size_t count : counts) {
            const std::vector<pixel::ColumnGroup> groups = AnyGroups(count, sourceWidth);
            const Bytes background = Noise(count * 4 + 16 + kGuard, 10);
            for (const std::size_t at : kTargetOffsets) {
                Bytes expected = background, actual = background;
                for (std::size_t i = 0; i < count; ++i) {
                    const pixel::ColumnGroup& group = groups[i / 8];
                    std::memcpy(&expected[at + i * 4], &source[(group.First + group.Lanes[i % 8]) * 4], 4);
                }
                GetParam().Row(source.data(), groups.data(), &actual[at], count);
                ASSERT_EQ(actual, expected)
                    << count << " pixels from a row of " << sourceWidth << ", target at +" << at;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, StretchPathTest, testing::ValuesIn(pixel::kStretchPaths),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Fill, 4-byte pixels -------------------------------------------------

using FillPathTest = RowPathTest<pixel::FillRow>;

TEST_P(FillPathTest, AnyLengthAndAlignmentTakeAllFourBytes) {
    const std::uint8_t pixel[4] = {0x12, 0xA4, 0x00, 0xFE};
    std::vector<std::size_t> counts;
    for (std::size_t n = 0; n <= 37; ++n) counts.push_back(n);
    counts.push_back(1921);
    for (const std::size_t count : counts)
        for (const std::size_t at : kTargetOffsets) {
            const Bytes background = Noise(count * 4 + 16 + kGuard, 3);
            Bytes expected = background, actual = background;
            for (std::size_t i = 0; i < count; ++i) std::memcpy(&expected[at + i * 4], pixel, 4);
            GetParam().Row(&actual[at], pixel, count);
            ASSERT_EQ(actual, expected) << count << " pixels, target at +" << at;
        }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, FillPathTest, testing::ValuesIn(pixel::kFillPathsFor4),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- The dispatcher ------------------------------------------------------

TEST(RowDispatch, PicksTheVectorRowsOnlyWhereTheCpuHasThem) {
    for (const bool sse2 : {false, true}) {
        const pixel::CpuFeatures cpu{sse2, false};
        EXPECT_STREQ(pixel::PickPath(pixel::kCopyPathsFor4To4, cpu).Name, sse2 ? "Sse2" : "Reference");
        EXPECT_STREQ(pixel::PickPath(pixel::kGatherPathsFor4To4, cpu).Name, sse2 ? "Sse2" : "Reference");
        EXPECT_STREQ(pixel::PickPath(pixel::kFillPathsFor4, cpu).Name, sse2 ? "Sse2" : "Reference");
    }
    EXPECT_STREQ(pixel::PickPath(pixel::kStretchPaths, pixel::CpuFeatures{true, true}).Name, "Avx2");
    EXPECT_STREQ(pixel::PickPath(pixel::kStretchPaths, pixel::CpuFeatures{true, false}).Name, "Sse2");
    EXPECT_STREQ(pixel::PickPath(pixel::kStretchPaths, pixel::CpuFeatures{false, false}).Name, "Reference");
}

TEST(RowDispatch, TheRowsInUseArePickedForThisCpu) {
    const pixel::CpuFeatures cpu = pixel::DetectCpuFeatures();
    const pixel::RowSet& rows = pixel::Rows();
    EXPECT_EQ(rows.CopyFor(4, 4), pixel::PickPath(pixel::kCopyPathsFor4To4, cpu).Row);
    EXPECT_EQ(rows.GatherFor(4, 4), pixel::PickPath(pixel::kGatherPathsFor4To4, cpu).Row);
    EXPECT_EQ(rows.FillFor(4), pixel::PickPath(pixel::kFillPathsFor4, cpu).Row);
    EXPECT_EQ(rows.Stretch, pixel::PickPath(pixel::kStretchPaths, cpu).Row);
    // The rows without vector versions stay the plain ones.
    EXPECT_EQ(rows.CopyFor(3, 4), pixel::kReferenceRows.CopyFor(3, 4));
    EXPECT_EQ(rows.GatherFor(3, 4), pixel::kReferenceRows.GatherFor(3, 4));
    EXPECT_EQ(rows.FillFor(3), pixel::kReferenceRows.FillFor(3));
}

}  // namespace
