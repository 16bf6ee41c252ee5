#include "tools/imagegen/Flags.h"

namespace imagegen {
namespace {

constexpr int kSize = 32;
enum Colour : int { kMaroon = 1, kOlive = 3, kNavy = 4, kSilver = 7, kGray = 8, kRed = 9, kYellow = 11, kWhite = 15 };

struct Box {
    int left, top, right, bottom;  // right and bottom exclusive
};

void FillBox(IndexedImage& image, Box box, int colour) {
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) image.At(x, y) = colour;
}

// A flag cloth with its shadow one pixel to the lower right.
IndexedImage Cloth(Box flag) {
    IndexedImage image(kSize, kSize);
    FillBox(image, {flag.left + 1, flag.top + 1, flag.right + 1, flag.bottom + 1}, kGray);
    return image;
}

}  // namespace

const Palette16& StandardPalette() {
    static const Palette16 palette = {{{0, 0, 0},
                                       {128, 0, 0},
                                       {0, 128, 0},
                                       {128, 128, 0},
                                       {0, 0, 128},
                                       {128, 0, 128},
                                       {0, 128, 128},
                                       {192, 192, 192},
                                       {128, 128, 128},
                                       {255, 0, 0},
                                       {0, 255, 0},
                                       {255, 255, 0},
                                       {0, 0, 255},
                                       {255, 0, 255},
                                       {0, 255, 255},
                                       {255, 255, 255}}};
    return palette;
}

IndexedImage RenderUnitedStatesFlag() {
    const Box flag = {1, 4, 31, 30};  // thirteen stripes of two rows
    IndexedImage image = Cloth(flag);
    for (int stripe = 0; stripe < 13; ++stripe)
        FillBox(image, {flag.left, flag.top + 2 * stripe, flag.right, flag.top + 2 * stripe + 2},
                stripe % 2 == 0 ? kRed : kWhite);
    const Box canton = {flag.left, flag.top, flag.left + 12, flag.top + 14};
    FillBox(image, canton, kNavy);
    // Stars as single pixels in staggered rows.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 5; ++column)
            image.At(canton.left + 1 + 2 * column + row % 2, canton.top + 1 + 2 * row) = kWhite;
    return image;
}

IndexedImage RenderSpainFlag() {
    const Box flag = {1, 6, 31, 26};  // red, yellow twice as tall, red
    IndexedImage image = Cloth(flag);
    FillBox(image, flag, kRed);
    FillBox(image, {flag.left, flag.top + 5, flag.right, flag.top + 15}, kYellow);
    // The coat of arms between its two pillars, near the hoist.
    const int top = flag.top + 5;
    for (int x : {6, 13}) {
        FillBox(image, {x, top + 1, x + 1, top + 8}, kSilver);
        image.At(x, top) = kOlive;
        image.At(x, top + 8) = kOlive;
    }
    FillBox(image, {8, top, 12, top + 1}, kOlive);  // crown
    FillBox(image, {8, top + 1, 12, top + 2}, kMaroon);
    FillBox(image, {8, top + 2, 10, top + 5}, kRed);
    FillBox(image, {10, top + 2, 12, top + 5}, kSilver);
    FillBox(image, {8, top + 5, 9, top + 7}, kRed);
    FillBox(image, {9, top + 5, 10, top + 7}, kYellow);
    FillBox(image, {10, top + 5, 12, top + 7}, kMaroon);
    FillBox(image, {9, top + 7, 11, top + 8}, kRed);
    return image;
}

}  // namespace imagegen
