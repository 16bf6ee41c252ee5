// The fixed cycle of the photographs: which pair each advance composes.
#include "saver/uSSZovFree.h"

const std::string& T_SSZovFree::ImageName(std::int32_t number) const {
    return FImageNames[number >= 1 && number <= kImageCount ? std::size_t(number) : 1];
}

void T_SSZovFree::AdvanceImage() {
    std::int32_t a = FCurrentImage + 1;
    if (a > kImageCount) a = 1;
    // The current number moves only once the pair is composed: an error
    // leaves it where it was.
    if (a >= kImageCount) {
        LoadImagePair(kImageCount, 1);
        FCurrentImage = kImageCount;
    } else {
        LoadImagePair(a, a + 1);
        FCurrentImage = a;
    }
}
