#include <gtest/gtest.h>

#include "SaverTestSupport.h"
#include "platform/Exceptions.h"
#include "platform/memory/Window.h"

using namespace saver_test;

namespace {

class SaverSequence : public SaverTest {
protected:
    void SetUp() override {
        SaverTest::SetUp();
        photos.AddNumberedGreys(32, 24);
        saver.SetWindow(window.Handle());
    }

    // Which photographs the last composition put into the two frames.
    std::pair<int, int> PairComposed() const {
        return {PhotoNumberShown(saver.CurrentBitmap()), PhotoNumberShown(saver.NextBitmap())};
    }

    PhotoModule photos;
    MemoryWindow window{Rect(0, 0, 32, 24)};
    T_SSZovFree saver;
};

struct AdvanceCase {
    const char* name;
    std::int32_t before;
    std::pair<int, int> pair;
    std::int32_t after;
};

void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.name; }

class SaverAdvance : public SaverSequence, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(SaverAdvance, ComposesThePairThenMovesTheCurrentNumber) {
    for (std::int32_t k = 0; k < GetParam().before; ++k) saver.AdvanceImage();
    ASSERT_EQ(saver.CurrentImage(), GetParam().before);
    saver.AdvanceImage();
    EXPECT_EQ(PairComposed(), GetParam().pair);
    EXPECT_EQ(saver.CurrentImage(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cycle, SaverAdvance,
                         ::testing::Values(AdvanceCase{"FirstAdvance", 0, {1, 2}, 1},
                                           AdvanceCase{"Second", 1, {2, 3}, 2}, AdvanceCase{"Tenth", 9, {10, 11}, 10},
                                           AdvanceCase{"Eleventh", 10, {11, 1}, 11},
                                           AdvanceCase{"Twelfth", 11, {1, 2}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverSequence, TwelveAdvancesAfterTheHostStartComposeWhatTheFirstDid) {
    saver.LoadImagePair(1, 2);  // as the hosts do before the first advance
    EXPECT_EQ(saver.CurrentImage(), 0);
    const std::pair<int, int> expected[] = {{1, 2}, {2, 3}, {3, 4},  {4, 5},   {5, 6},  {6, 7},
                                            {7, 8}, {8, 9}, {9, 10}, {10, 11}, {11, 1}, {1, 2}};
    for (int k = 1; k <= 12; ++k) {
        saver.AdvanceImage();
        EXPECT_EQ(PairComposed(), expected[k - 1]) << "advance " << k;
    }
    EXPECT_EQ(saver.CurrentImage(), 1);
}

TEST_F(SaverSequence, NumbersOutsideTheCatalogueMeanPhotographOne) {
    const std::pair<std::int32_t, std::int32_t> asked[] = {{0, 5}, {12, 3}, {-1, 4}, {6, 12}, {7, -2147483647 - 1}};
    const std::pair<int, int> shown[] = {{1, 5}, {1, 3}, {1, 4}, {6, 1}, {7, 1}};
    for (std::size_t i = 0; i < std::size(asked); ++i) {
        saver.LoadImagePair(asked[i].first, asked[i].second);
        EXPECT_EQ(PairComposed(), shown[i]) << asked[i].first << ", " << asked[i].second;
    }
    EXPECT_EQ(saver.ImageName(0), "img01");
    EXPECT_EQ(saver.ImageName(11), "img11");
}

TEST(SaverSequenceErrors, MissingPhotographRaisesAndKeepsTheCurrentNumber) {
    memory_registry::Clear();
    PhotoModule photos;
    for (int n : {1, 2, 3})
        photos.Add("IMG0" + std::to_string(n), FlatJpeg(16, 16, RgbColor(PhotoGrey(n), PhotoGrey(n), PhotoGrey(n))));
    MemoryWindow window(Rect(0, 0, 16, 16));
    T_SSZovFree saver;
    saver.SetWindow(window.Handle());
    saver.AdvanceImage();
    saver.AdvanceImage();
    ASSERT_EQ(saver.CurrentImage(), 2);
    try {
        saver.AdvanceImage();
        FAIL() << "composed without photograph 4";
    } catch (const EResNotFound& e) {
        EXPECT_STREQ(e.what(), "Resource img04 not found");
    }
    EXPECT_EQ(saver.CurrentImage(), 2);
    // The failed advance left the saver object whole: with photograph 4 back
    // the same advance goes through.
    photos.Add("IMG04", FlatJpeg(16, 16, RgbColor(PhotoGrey(4), PhotoGrey(4), PhotoGrey(4))));
    saver.AdvanceImage();
    EXPECT_EQ(saver.CurrentImage(), 3);
}

}  // namespace
