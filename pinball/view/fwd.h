#pragma once
// Forward declarations of the board's view classes.

namespace pegstorm {

class PinballViewMgr;
class PinballView;
class BallViewInfo;
class TriggerProxy;
class PillView;
class PillerViewInfo;
class BehaviouCollideTrigger;
class FloorView;
class PinballMouthView;
class EventSquareView;
class TransmitAreaView;
class SkillBallViewInfo;
class CameraMgr;

// The in-board unlock panels (screens/).
class UnlockFloorUi;
class PillUnlockUi;
class MouthUnlockUi;
class EventSquareUI;

}  // namespace pegstorm
