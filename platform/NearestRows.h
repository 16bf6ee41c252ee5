#pragma once
// Nearest-neighbour drawing of a picture into an area of a bitmap, clipped to
// the bitmap, row by row as the picture's rows become available (top first):
// the one mapping behind the canvas's copies and stretches, whether the
// picture lies in a bitmap or arrives from a decoder a few rows at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/pixel/Rows.h"

// Where the picture goes in the target, in 64 bits so that no edge overflows.
struct TArea {
    std::int64_t Left, Top, Width, Height;
    static TArea Of(const TRect& rect) {
        return {rect.Left, rect.Top, std::int64_t(rect.Right) - rect.Left, std::int64_t(rect.Bottom) - rect.Top};
    }
};

class NearestRows {
public:
    // A picture of sourceWidth x sourceHeight pixels of sourceFormat into
    // area. Target index k (from the area's edge) samples the picture at the
    // centre of its cell: floor((k + 1/2) * sourceSize / targetSize), which
    // is k itself when the sizes are equal.
    NearestRows(TBitmap& target, const TArea& area, int sourceWidth, int sourceHeight, TPixelFormat sourceFormat);
    NearestRows(const NearestRows&) = delete;
    NearestRows& operator=(const NearestRows&) = delete;

    // Nothing to draw: an empty picture, area or target, or no overlap.
    bool Empty() const { return FRows.To <= FRows.From; }

    // Draws every target row not drawn yet whose picture row is above end.
    // source(y) gives the pixels of picture row y, for any y from the first
    // such row's up to end. A picture row drawn twice is read twice, not
    // copied from the target row before: the rows may store around the
    // caches, and the picture's rows are the ones in them.
    template <typename SourceRow>
    void DrawUntil(int end, SourceRow source) {
        for (; FNextRow < FRows.To; ++FNextRow) {
            const std::int64_t from = SourceRowOf(FNextRow);
            if (from >= end) return;
            DrawRow(source(int(from)));
        }
    }

private:
    // A half-open range [From, To) of target rows or columns.
    struct Span {
        std::int64_t From, To;
    };

    std::int64_t SourceRowOf(std::int64_t targetRow) const;
    // FGroups from FOffsets, if every group fits.
    bool GroupColumns(int sourceWidth);
    // Target row FNextRow from the pixels of its picture row.
    void DrawRow(const std::uint8_t* pixels);

    TBitmap& FTarget;
    TArea FArea;
    std::int64_t FSourceHeight;
    int FTargetBytes;
    Span FColumns{0, 0};
    Span FRows{0, 0};
    // Picture columns in target order as byte offsets, unless every column
    // is its own (equal widths), when a row is one run copied from FSkipped;
    // or as column groups, for 4-byte pixels where every eight target
    // columns fall within eight picture columns (enlarging, or nearly).
    std::vector<std::size_t> FOffsets;
    std::vector<pixel::ColumnGroup> FGroups;
    pixel::StretchRow FStretch = nullptr;
    bool FOneToOne = false;
    std::size_t FSkipped = 0;
    pixel::CopyRow FCopy = nullptr;
    pixel::GatherRow FGather = nullptr;
    std::int64_t FNextRow = 0;
};
