#include "platform/NearestRows.h"

#include <algorithm>
#include <utility>

#include "platform/pixel/Dispatch.h"

namespace {

std::int64_t Nearest(std::int64_t k, std::int64_t sourceSize, std::int64_t targetSize) {
    return (2 * k + 1) * sourceSize / (2 * targetSize);
}

}  // namespace

NearestRows::NearestRows(TBitmap& target, const TArea& area, int sourceWidth, int sourceHeight,
                         TPixelFormat sourceFormat)
    : FTarget(target), FArea(area), FSourceHeight(sourceHeight), FTargetBytes(BytesPerPixel(target.PixelFormat())) {
    if (target.Empty() || sourceWidth <= 0 || sourceHeight <= 0 || area.Width <= 0 || area.Height <= 0) return;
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
        FOffsets[i] = std::size_t(Nearest(columns.From + std::int64_t(i) - area.Left, sourceWidth, area.Width)) *
                      std::size_t(sourceBytes);
    if (sourceBytes == 4 && FTargetBytes == 4 && GroupColumns(sourceWidth)) {
        FStretch = set.Stretch;
        FOffsets.clear();
    }
}

bool NearestRows::GroupColumns(int sourceWidth) {
    if (sourceWidth < 8) return false;
    const std::size_t lastFirst = std::size_t(sourceWidth - 8);
    std::vector<pixel::ColumnGroup> groups((FOffsets.size() + 7) / 8);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Eight source pixels from First, which stay inside the row.
        const std::size_t first = std::min(FOffsets[g * 8] / 4, lastFirst);
        groups[g].First = std::uint32_t(first);
        for (std::size_t k = 0; k < 8; ++k) {
            const std::size_t i = std::min(g * 8 + k, FOffsets.size() - 1);
            const std::size_t column = FOffsets[i] / 4;
            if (column < first || column - first > 7) return false;
            groups[g].Lanes[k] = std::uint8_t(column - first);
        }
    }
    FGroups = std::move(groups);
    return true;
}

std::int64_t NearestRows::SourceRowOf(std::int64_t targetRow) const {
    return Nearest(targetRow - FArea.Top, FSourceHeight, FArea.Height);
}

void NearestRows::DrawRow(const std::uint8_t* pixels) {
    std::uint8_t* out = FTarget.ScanLine(int(FNextRow)) + FColumns.From * FTargetBytes;
    const std::size_t count = std::size_t(FColumns.To - FColumns.From);
    if (FOneToOne)
        FCopy(pixels + FSkipped, out, count);
    else if (FStretch)
        FStretch(pixels, FGroups.data(), out, count);
    else
        FGather(pixels, FOffsets.data(), out, count);
}
