// Pixel memory of the native build: a zero-filled heap block, as a fresh DIB
// section is.
#include <memory>
#include <new>

#include "platform/Bitmap.h"

namespace {

class HeapPixelStorage : public PixelStorage {
public:
    explicit HeapPixelStorage(std::size_t bytes) : FBits(new (std::nothrow) std::uint8_t[bytes]()) {
        if (!FBits) throw EOutOfResources("Out of system resources");
    }
    std::uint8_t* Bits() override { return FBits.get(); }

private:
    std::unique_ptr<std::uint8_t[]> FBits;
};

}  // namespace

std::unique_ptr<PixelStorage> AllocatePixelStorage(int width, int height, TPixelFormat format) {
    return std::make_unique<HeapPixelStorage>(RowStride(width, format) * std::size_t(height));
}
