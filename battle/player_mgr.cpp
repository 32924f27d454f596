/*
 * Feeds the hero's model from the game: attack balls, damage and experience come in, and a clock
 * run per frame turns stocked weapons into volleys. PlayerInfo holds the numbers and the view
 * shows them, so the model changes before the refresh calls that read it. Until Init has created
 * the model, all of these inputs are ignored.
 */
#include "battle/player_mgr.h"

#include "engine/core/time.h"
#include "framework/send.h"
#include "pinball/model/ad_mgr.h"

namespace pegstorm {

namespace {
IPlayerView& HeadlessView() {
  static IPlayerView view;  // shows nothing; completes pickups at once
  return view;
}
}  // namespace

IPlayerView& PlayerMgr::View() {
  return playerView ? *playerView : HeadlessView();
}

void PlayerMgr::Init() {
  playerInfo = std::make_unique<PlayerInfo>();
  CreactPlayer();
  InitMsg();
}

void PlayerMgr::InitMsg() {
  if (registered_) return;
  Send::RegisterMsg(SendType::CreactBattleSkill,
                    BroadcastCallBack::Bind<&PlayerMgr::OnCreactBattleSkill>(this));
  registered_ = true;
}

void PlayerMgr::ClearMsg() {
  Send::UnregisterMsg(SendType::CreactBattleSkill,
                      BroadcastCallBack::Bind<&PlayerMgr::OnCreactBattleSkill>(this));
  registered_ = false;
}

void PlayerMgr::PlayerAttackControl() {
  if (!playerInfo) return;
  const float dt = engine::Time::DeltaTime();
  playerAttackTime += AdMgr::Instance().isDoubleCreactBallSpeed ? dt * 2 : dt;
  PlayerInfo& info = *playerInfo;
  // Time keeps adding up while the hero is dead or the gate is closed, so a volley can leave on
  // the first frame allowed.
  if (playerAttackTime < info.attcakSpeed || info.PlayerIsDie() || !IsCreactEnemy()) return;
  IPlayerView& view = View();
  if (!info.BombList().empty()) {
    // The front bomb is fetched anew for each throw because PlayerView removes it; with two bombs
    // and attackCount 3, the third call gets nullptr.
    for (int i = 1; i <= info.attackCount; ++i) view.PlayAttackBombAnimator(info.AttackBomb(), i);
    view.RefBomb();
  } else if (!info.WeaponsList().empty()) {
    for (int i = 1; i <= info.attackCount; ++i) view.PlayAttackSwordAnimator(info.AttackSword(), i);
    view.RefWeapons();
  } else {
    return;  // nothing to throw: the clock keeps its value
  }
  playerAttackTime = 0;
}

void PlayerMgr::OnCreactBattleSkill(SendPayload objs) {
  const int level = Send::Arg<int>(objs, 0);
  const auto type = Send::Arg<PlayetAttactEventType>(objs, 1);
  PlayerInfo* info = playerInfo.get();
  if (info == nullptr) return;
  // The item counts only once the pickup completes. The callback keeps a bare pointer, so the
  // model must outlive the flight.
  View().PlayGetItemAnimator([info, level, type] { info->GetItemInfo(level, type); }, type);
}

void PlayerMgr::Hit(float hit) {
  if (!playerInfo) return;
  playerInfo->Hit(hit);
  View().PlayEffect(PlayerEffect::Hit);
  View().RefHp();
}

void PlayerMgr::PlayerGetExp(float exp) {
  if (!playerInfo) return;
  PlayerInfo& info = *playerInfo;
  info.SetPlayerExp(info.PlayerExp() + exp);
  const float need = info.GetUpLevelNeedExp();
  if (info.PlayerExp() >= need) {
    // Paid at the old level's need, before UpLevel raises it: 8 + 5 at level 1 leaves 3 towards
    // 40. One call gains at most one level.
    info.SetPlayerExp(info.PlayerExp() - need);
    info.UpLevel();
    View().RefHp();
    View().PlayEffect(PlayerEffect::Upgrade);
  }
  Send::SendMsg(SendType::ExpChange, info.PlayerLevel(), info.GetUpLevelNeedExpPercentage());
}

float PlayerMgr::GetUpLevelNeedExp() const {
  return playerInfo ? playerInfo->GetUpLevelNeedExp() : 0.0f;
}
float PlayerMgr::GetUpLevelNeedExpPercentage() const {
  return playerInfo ? playerInfo->GetUpLevelNeedExpPercentage() : 0.0f;
}

}  // namespace pegstorm
