#pragma once
// Which pointer movement ends the full-screen saver: a move of more than the
// tolerance in either axis from where the pointer stood when the saver
// started. The reference never moves, so slow drift counts.
#include <cstdint>
#include <optional>

#include "platform/Geometry.h"

constexpr std::int32_t kPointerTolerance = 30;

namespace input_rules {

inline bool FartherThanTolerance(std::int64_t from, std::int64_t to) {
    const std::int64_t d = to - from;
    return (d < 0 ? -d : d) > kPointerTolerance;
}

}  // namespace input_rules

// The one start position of the pointer in screen coordinates, which every
// window of the saver measures against. When the system could not say where
// the pointer stood at the start, the first pointer message sets it (rather
// than the origin, which would end the saver on that first message).
class TPointerStart {
public:
    explicit TPointerStart(std::optional<TPoint> start)
        : FKnown(start.has_value()), FX(start ? start->X : 0), FY(start ? start->Y : 0) {}

    // A pointer message at `point` in the client coordinates of a window whose
    // client area begins at `origin` on the screen: true when the pointer
    // has left the start by more than the tolerance in either axis.
    bool Left(TPoint point, TPoint origin) {
        const std::int64_t x = std::int64_t(point.X) + origin.X;
        const std::int64_t y = std::int64_t(point.Y) + origin.Y;
        if (!FKnown) {
            FKnown = true;
            FX = x;
            FY = y;
            return false;
        }
        return input_rules::FartherThanTolerance(FX, x) || input_rules::FartherThanTolerance(FY, y);
    }

private:
    bool FKnown;
    std::int64_t FX, FY;  // screen coordinates
};
