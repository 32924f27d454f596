#pragma once
// Forward declarations of the battle's classes.

namespace pegstorm {

class BattlefieldView;
class BattlefieldViewMgr;
class EnemyBasisViewInfo;
class EnemyMgr;
class EnemySeatInfo;
class PlayerView;
struct BombClaim;

}  // namespace pegstorm
