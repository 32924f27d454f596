#pragma once
// Forward declarations of the board model.

namespace pegstorm {
class PinballMgr;
class PinballInfo;
class FloorInfo;
class PillInfo;
class PinballMouthInfo;
class EventSquareInfo;
class CurrencyMgr;
class AdMgr;
class PillBehaviour;
class EventSquareBehaviou;
}  // namespace pegstorm
