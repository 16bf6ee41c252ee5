#pragma once
// The events that stored forms bind: each kind is one handler signature, and
// a bound handler is one of them. Handlers receive the component that fired.
#include <cstdint>
#include <functional>
#include <variant>

class TComponent;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Bits of the keys and buttons held down with an event.
using TShiftState = std::uint8_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;

using TNotifyEvent = std::function<void(TComponent& Sender)>;
using TKeyPressEvent = std::function<void(TComponent& Sender, char16_t& Key)>;
using TMouseEvent = std::function<void(TComponent& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TComponent& Sender, TShiftState Shift, int X, int Y)>;
using TCloseQueryEvent = std::function<void(TComponent& Sender, bool& CanClose)>;

// In the order of TEventHandler's alternatives.
enum class TEventKind { Notify, KeyPress, Mouse, MouseMove, CloseQuery };

using TEventHandler = std::variant<TNotifyEvent, TKeyPressEvent, TMouseEvent, TMouseMoveEvent, TCloseQueryEvent>;

inline TEventKind KindOf(const TEventHandler& handler) { return TEventKind(handler.index()); }
