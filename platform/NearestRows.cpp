#include "platform/NearestRows.h"

#include <algorithm>

#include "platform/pixel/Dispatch.h"

namespace {

std::int64_t Nearest(std::int64_t k, std::int64_t sourceSize, std::int64_t targetSize) {
    return (2 * k + 1) * sourceSize / (2 * targetSize);
}

}  // namespace

NearestRows::NearestRows(TBitmap& target, const TArea& area, int sourceWidth, int sourceHeight,
                         TPixelFormat sourceFormat)
    : FTarget(target), FArea(area), FSourceHeight(sourceHeight),
      FTargetBytes(BytesPerPixel(target.PixelFormat())) {
    if (target.Empty() || sourceWidth <= 0 || sourceHeight <= 0 || area.Width <= 0 || area.Height <= 0)
        return;
    const Span columns{std::max<std::int64_t>(area.Left, 0),
                       std::min<std::int64_t>(area.Left + area.Width, target.Width())};
    const Span rows{std::max<std::int64_t>(area.Top, 0),
                    std::min<std::int64_t>(area.Top + area.Height, target.Height())};
    if (columns.To <= columns.From || rows.To <= rows.From) return;
    FColumns = columns;
    FRows = rows;
    FNextRow = rows.From;
    const int sourceBytes = BytesPerPixel(sourceFormat);
    const pixel::RowSet& set = pixel::Rows();
    FOneToOne = area.Width == sourceWidth;
    if (FOneToOne) {
        FCopy = set.CopyFor(sourceBytes, FTargetBytes);
        FSkipped = std::size_t(columns.From - area.Left) * std::size_t(sourceBytes);
        return;
    }
    FGather = set.GatherFor(sourceBytes, FTargetBytes);
    FOffsets.resize(std::size_t(columns.To - columns.From));
    for (std::size_t i = 0; i < FOffsets.size(); ++i)
        FOffsets[i] = std::size_t(Nearest(columns.From + std::int64_t(i) - area.Left, sourceWidth,
                                          area.Width)) * std::size_t(sourceBytes);
}

std::int64_t NearestRows::SourceRowOf(std::int64_t targetRow) const {
    return Nearest(targetRow - FArea.Top, FSourceHeight, FArea.Height);
}

void NearestRows::DrawRow(const std::uint8_t* pixels) {
    std::uint8_t* out = FTarget.ScanLine(int(FNextRow)) + FColumns.From * FTargetBytes;
    const std::size_t count = std::size_t(FColumns.To - FColumns.From);
    if (FOneToOne)
        FCopy(pixels + FSkipped, out, count);
    else
        FGather(pixels, FOffsets.data(), out, count);
}
