#pragma once
// The picture of an image control: a bitmap drawn at the control's top-left,
// or an icon image composed over what lies beneath.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    bool Empty() const { return FBitmap.Empty(); }
    const TBitmap& Bitmap() const { return FBitmap; }

    // Keeps a copy; the source may be freed at once.
    void Assign(const TBitmap& source);
    // A JPEG file, decoded now.
    void LoadJpeg(const std::uint8_t* data, std::size_t size);
    // An icon file: its image of `size` pixels across, else its first.
    void LoadIcon(const std::uint8_t* data, std::size_t size, int preferredSize = 32);

    // Stored picture data: a JPEG, icon or BMP file, told apart by its signature.
    void LoadFromData(const std::vector<std::uint8_t>& data);

    // At width x height pixels: its own size as it is, any other resampled
    // smoothly (averaged over the area each pixel covers), kept for the next
    // drawing at that size.
    void Draw(TBitmap& surface, int x, int y, int width, int height) const;

private:
    void Changed();

    TBitmap FBitmap;
    bool FHasAlpha = false;
    mutable TBitmap FResampled;
};

// Decodes one image of an icon file into a 32-bit bitmap whose fourth byte
// is the opacity (from the image's alpha, else from its AND mask). Images of
// 4, 8 and 32 bits a pixel; anything else raises EInvalidGraphic.
void DecodeIcon(const std::uint8_t* data, std::size_t size, int preferredSize, TBitmap& target);
