#include "platform/Halftone.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

namespace {

// One source pixel's share in a target pixel.
struct Tap {
    std::int64_t Source;
    std::uint64_t Weight;
};

// Along one axis: target cell k of targetSize covers [k * s, (k + 1) * s) in
// units where source pixel i covers [i * t, (i + 1) * t); the overlaps are the
// weights, which sum to s (the source size) for every cell.
class AxisTaps {
public:
    AxisTaps(std::int64_t from, std::int64_t to, std::int64_t sourceSize, std::int64_t targetSize) {
        for (std::int64_t k = from; k < to; ++k) {
            FFirst.push_back(FTaps.size());
            const std::int64_t low = k * sourceSize;
            const std::int64_t high = low + sourceSize;
            for (std::int64_t i = low / targetSize; i * targetSize < high; ++i) {
                const std::int64_t overlap = std::min(high, (i + 1) * targetSize) - std::max(low, i * targetSize);
                FTaps.push_back({i, std::uint64_t(overlap)});
            }
        }
        FFirst.push_back(FTaps.size());
    }
    const Tap* Begin(std::size_t cell) const { return FTaps.data() + FFirst[cell]; }
    const Tap* End(std::size_t cell) const { return FTaps.data() + FFirst[cell + 1]; }

private:
    std::vector<std::size_t> FFirst;
    std::vector<Tap> FTaps;
};

}  // namespace

void HalftoneStretch(TBitmap& target, const TRect& rect, const TBitmap& source, THalftoneAlpha alpha) {
    const std::int64_t width = std::int64_t(rect.Right) - rect.Left;
    const std::int64_t height = std::int64_t(rect.Bottom) - rect.Top;
    if (source.Empty() || target.Empty() || width <= 0 || height <= 0) return;
    const std::int64_t columnFrom = std::max<std::int64_t>(rect.Left, 0);
    const std::int64_t columnTo = std::min<std::int64_t>(rect.Right, target.Width());
    const std::int64_t rowFrom = std::max<std::int64_t>(rect.Top, 0);
    const std::int64_t rowTo = std::min<std::int64_t>(rect.Bottom, target.Height());
    if (columnTo <= columnFrom || rowTo <= rowFrom) return;

    const AxisTaps columns(columnFrom - rect.Left, columnTo - rect.Left, source.Width(), width);
    const AxisTaps rows(rowFrom - rect.Top, rowTo - rect.Top, source.Height(), height);
    const std::uint64_t area = std::uint64_t(source.Width()) * std::uint64_t(source.Height());
    const int sourceBytes = BytesPerPixel(source.PixelFormat());
    const int targetBytes = BytesPerPixel(target.PixelFormat());
    const std::size_t count = std::size_t(columnTo - columnFrom);
    const bool weigh = alpha == THalftoneAlpha::Weigh && sourceBytes == 4 && targetBytes == 4;
    // Three colour sums, then the opacity's.
    std::vector<std::uint64_t> sums(count * 4);

    for (std::int64_t y = rowFrom; y < rowTo; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const std::size_t cellY = std::size_t(y - rowFrom);
        for (const Tap* v = rows.Begin(cellY); v != rows.End(cellY); ++v) {
            const std::uint8_t* line = source.ScanLine(int(v->Source));
            for (std::size_t x = 0; x < count; ++x)
                for (const Tap* h = columns.Begin(x); h != columns.End(x); ++h) {
                    const std::uint8_t* pixel = line + h->Source * sourceBytes;
                    const std::uint64_t weight = h->Weight * v->Weight;
                    const std::uint64_t share = weigh ? weight * pixel[3] : weight;
                    for (int c = 0; c < 3; ++c) sums[x * 4 + std::size_t(c)] += pixel[c] * share;
                    sums[x * 4 + 3] += share;
                }
        }
        std::uint8_t* out = target.ScanLine(int(y)) + columnFrom * targetBytes;
        for (std::size_t x = 0; x < count; ++x, out += targetBytes) {
            const std::uint64_t* sum = &sums[x * 4];
            // Without weighing, the shares sum to the area.
            const std::uint64_t total = sum[3];
            for (int c = 0; c < 3; ++c) out[c] = std::uint8_t(total == 0 ? 0 : (sum[c] + total / 2) / total);
            if (targetBytes == 4) out[3] = std::uint8_t(weigh ? (total + area / 2) / area : 0);
        }
    }
}
