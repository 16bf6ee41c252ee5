// The blend kernels: every path the dispatcher can pick against the blend's
// formula, the fused frame against copy-then-blend, and the cross-fade's
// factor table. Portable: the Windows test program builds and runs this same
// file, so the 32-bit kernels meet the same cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/pixel/Blend.h"
#include "platform/pixel/Dispatch.h"
#include "tests/support/PixelNoise.h"

namespace pixel {
void PrintTo(const BlendPath& path, std::ostream* out) { *out << path.Name; }
}  // namespace pixel

namespace {

using pixel::BlendPath;
using pixel_test::Bytes;
using pixel_test::Noise;

// d + floor((s - d) * f / 256), the rounding down written out rather than shifted.
int Formula(int d, int s, int f) {
    const int product = (s - d) * f;
    return d + (product >= 0 ? product / 256 : -((-product + 255) / 256));
}

// ---- Every path the dispatcher can pick ----------------------------------

class BlendPathTest : public testing::TestWithParam<BlendPath> {
protected:
    void SetUp() override {
        if (!GetParam().Runs(pixel::DetectCpuFeatures()))
            GTEST_SKIP() << GetParam().Name << " does not run on this CPU";
    }
};

// Pixel i holds every pair d = i / 256, s = i % 256 in each colour byte,
// arranged differently in each, so that a mix-up of lanes or bytes shows.
TEST_P(BlendPathTest, MatchesTheFormulaForEveryByteAndFactor) {
    constexpr std::size_t kPixels = 65536;
    Bytes current(kPixels * 4), next(kPixels * 4);
    for (std::size_t i = 0; i < kPixels; ++i) {
        const std::uint8_t d = std::uint8_t(i >> 8), s = std::uint8_t(i);
        const std::uint8_t c[4] = {d, s, std::uint8_t(255 - d), std::uint8_t(i * 37)};
        const std::uint8_t n[4] = {s, d, std::uint8_t(s ^ 0xA5), std::uint8_t(i * 91 + 7)};
        std::memcpy(&current[i * 4], c, 4);
        std::memcpy(&next[i * 4], n, 4);
    }
    Bytes expected(current.size()), inPlace(current.size()), into(current.size());
    for (int f = 0; f <= 256; ++f) {
        for (std::size_t b = 0; b < expected.size(); ++b)
            expected[b] = b % 4 == 3 ? current[b] : std::uint8_t(Formula(current[b], next[b], f));
        std::memcpy(inPlace.data(), current.data(), current.size());
        GetParam().Row(inPlace.data(), inPlace.data(), next.data(), kPixels, f);
        GetParam().Row(into.data(), current.data(), next.data(), kPixels, f);
        for (const Bytes* result : {&inPlace, &into}) {
            if (*result == expected) continue;
            std::size_t b = 0;
            while ((*result)[b] == expected[b]) ++b;
            FAIL() << (result == &inPlace ? "in place" : "into") << ", f " << f << ", byte " << b % 4 << ": d "
                   << int(current[b]) << ", s " << int(next[b]) << " gave " << int((*result)[b]) << ", not "
                   << int(expected[b]);
        }
    }
}

// Runs that are no multiple of the vector width, at addresses of any
// alignment: the same bytes as the reference row, and none written past the run.
TEST_P(BlendPathTest, MatchesTheReferenceOnAnyLengthAndAlignment) {
    constexpr std::size_t kGuard = 64;
    std::vector<std::size_t> counts;
    for (std::size_t n = 0; n <= 37; ++n) counts.push_back(n);
    counts.push_back(1921 * 3);  // three rows of an odd-width frame as one run
    const std::size_t offsets[] = {0, 1, 4, 13};
    const Bytes current = Noise(1921 * 3 * 4 + kGuard, 1), next = Noise(current.size(), 2);
    const Bytes background = Noise(current.size() + kGuard, 3);
    for (const std::size_t count : counts)
        for (const std::size_t out : offsets)
            for (const std::size_t in : offsets)
                for (const bool inPlace : {false, true})
                    for (const int f : {1, 77, 128, 255, 256}) {
                        Bytes expected = background, actual = background;
                        const std::uint8_t* source = current.data() + in;
                        if (inPlace) {
                            std::memcpy(&expected[out], source, count * 4);
                            std::memcpy(&actual[out], source, count * 4);
                        }
                        pixel::BlendRowReference(&expected[out], inPlace ? &expected[out] : source,
                                                 next.data() + (in ^ 1), count, f);
                        GetParam().Row(&actual[out], inPlace ? &actual[out] : source, next.data() + (in ^ 1), count, f);
                        ASSERT_EQ(actual, expected) << count << " pixels, out at +" << out << ", current at +" << in
                                                    << ", f " << f << (inPlace ? ", in place" : "");
                    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, BlendPathTest, testing::ValuesIn(pixel::kBlendPaths),
                         [](const testing::TestParamInfo<BlendPath>& info) { return info.param.Name; });

// ---- The dispatcher ------------------------------------------------------

TEST(BlendDispatch, PicksTheFastestPathTheCpuRuns) {
    struct Case {
        pixel::CpuFeatures cpu;
        const char* picked;
    };
    const Case cases[] = {
        {{false, false}, "Reference"},  // a CPU without SSE2
        {{true, false}, "Sse2"},
        {{true, true}, "Avx2"},
        {{false, true}, "Reference"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(pixel::PickBlendPath(c.cpu).Name, c.picked) << "sse2 " << c.cpu.Sse2 << ", avx2 " << c.cpu.Avx2;
}

TEST(BlendDispatch, TheRowsInUseArePickedForThisCpu) {
    const pixel::CpuFeatures cpu = pixel::DetectCpuFeatures();
    // Every machine these tests run on is x86-64 (the Windows program under
    // Wine too), where SSE2 is always present.
    EXPECT_TRUE(cpu.Sse2);
    EXPECT_EQ(pixel::Rows().Blend, pixel::PickBlendPath(cpu).Row);
}

// ---- The public blend ----------------------------------------------------

TEST(BlendPixels, FusedFrameEqualsCopyThenBlend) {
    const Bytes current = Noise(1923 * 5 * 4 + 8, 11), next = Noise(current.size(), 12);
    for (const std::size_t count : {std::size_t(1), std::size_t(7), std::size_t(1923 * 5)})
        for (const std::size_t offset : {0, 4, 5})
            for (const int f : {0, 13, 128, 243, 256}) {
                Bytes copied(current.begin() + offset, current.begin() + offset + count * 4);
                BlendPixels(copied.data(), next.data() + 3, count, f);
                Bytes fused(count * 4 + 1);
                BlendPixelsInto(fused.data() + 1, current.data() + offset, next.data() + 3, count, f);
                ASSERT_EQ(Bytes(fused.begin() + 1, fused.end()), copied)
                    << count << " pixels at +" << offset << ", f " << f;
            }
}

TEST(BlendPixels, EndFactorsKeepOrTakeTheColourBytes) {
    const std::size_t count = 1001;
    const Bytes current = Noise(count * 4, 21), next = Noise(count * 4, 22);
    Bytes none = current, all = current, same = current;
    BlendPixels(none.data(), next.data(), count, BlendFactor(0));
    BlendPixels(all.data(), next.data(), count, BlendFactor(100));
    BlendPixels(same.data(), current.data(), count, BlendFactor(35));
    EXPECT_EQ(none, current);
    EXPECT_EQ(same, current);  // two identical frames blend to themselves
    for (std::size_t b = 0; b < all.size(); ++b) ASSERT_EQ(all[b], b % 4 == 3 ? current[b] : next[b]) << "byte " << b;
}

// The twenty frames of a cross-fade: percent, factor, and one channel going
// from 200 to 100 and from 100 to 200.
struct FadeFrame {
    int percent, factor, falling, rising;
};
constexpr FadeFrame kFadeFrames[] = {
    {5, 13, 194, 105},   {10, 26, 189, 110},  {15, 38, 185, 114},  {20, 51, 180, 119},  {25, 64, 175, 125},
    {30, 77, 169, 130},  {35, 90, 164, 135},  {40, 102, 160, 139}, {45, 115, 155, 144}, {50, 128, 150, 150},
    {55, 141, 144, 155}, {60, 154, 139, 160}, {65, 166, 135, 164}, {70, 179, 130, 169}, {75, 192, 125, 175},
    {80, 205, 119, 180}, {85, 218, 114, 185}, {90, 230, 110, 189}, {95, 243, 105, 194}, {100, 256, 100, 200},
};

// A channel from 0 to 255 and from 255 to 0 over the same twenty frames.
constexpr int kUpFrom0[20] = {12,  25,  37,  50,  63,  76,  89,  101, 114, 127,
                              140, 153, 165, 178, 191, 204, 217, 229, 242, 255};
constexpr int kDownFrom255[20] = {242, 229, 217, 204, 191, 178, 165, 153, 140, 127,
                                  114, 101, 89,  76,  63,  50,  37,  25,  12,  0};

// A frame wide enough for every kernel's vectors and its tail, every pixel
// the same: each colour byte from `from`, toward `to`, fourth byte 9.
std::uint8_t BlendedChannel(int from, int to, int factor) {
    constexpr std::size_t kCount = 19;
    Bytes current(kCount * 4), next(kCount * 4), work(kCount * 4);
    for (std::size_t i = 0; i < kCount; ++i) {
        const std::uint8_t c[4] = {std::uint8_t(from), std::uint8_t(from), std::uint8_t(from), 9};
        const std::uint8_t n[4] = {std::uint8_t(to), std::uint8_t(to), std::uint8_t(to), 250};
        std::memcpy(&current[i * 4], c, 4);
        std::memcpy(&next[i * 4], n, 4);
    }
    BlendPixelsInto(work.data(), current.data(), next.data(), kCount, factor);
    for (std::size_t b = 0; b < work.size(); ++b)
        if (work[b] != (b % 4 == 3 ? 9 : work[0])) ADD_FAILURE() << "pixels differ at byte " << b;
    return work[0];
}

TEST(BlendPixels, TwentyFrameFactorTable) {
    for (const FadeFrame& frame : kFadeFrames) {
        SCOPED_TRACE(testing::Message() << frame.percent << " percent");
        EXPECT_EQ(BlendFactor(frame.percent), frame.factor);
        EXPECT_EQ(BlendedChannel(200, 100, frame.factor), frame.falling);
        EXPECT_EQ(BlendedChannel(100, 200, frame.factor), frame.rising);
    }
}

TEST(BlendPixels, FullRangeChannelSequences) {
    for (int i = 0; i < 20; ++i) {
        const int factor = BlendFactor(5 * (i + 1));
        EXPECT_EQ(BlendedChannel(0, 255, factor), kUpFrom0[i]) << "frame " << i + 1;
        EXPECT_EQ(BlendedChannel(255, 0, factor), kDownFrom255[i]) << "frame " << i + 1;
    }
}

}  // namespace
