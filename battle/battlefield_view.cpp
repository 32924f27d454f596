/*
 * Places one backdrop from the pool and slides it when the world changes. The constructor finds
 * the named points, RightMove starts the tween, and OnMoveEnd settles the view and reports to
 * BattlefieldViewMgr. Whether a view is arriving or leaving is not stored: IsCurrentScene works it
 * out from the world counter, which therefore has to be raised before the slide ends.
 */
#include "battle/battlefield_view.h"

#include "battle/battlefield_mgr.h"
#include "battle/battlefield_view_mgr.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "framework/object_pool.h"

namespace pegstorm {

namespace {
constexpr const char* kEnemyPointPaths[] = {"Character/EnemyOnePoint", "Character/EnemyTwoPoint",
                                            "Character/EnemyThreePoint"};

engine::Transform* Child(engine::GameObject* go, const char* path) {
  if (!go) return nullptr;
  engine::Transform* t = go->transform().Find(path);
  if (!t) engine::Debug::LogError(engine::Format("{0}: no child {1}", go->name(), path));
  return t;
}
}  // namespace

BattlefieldView::BattlefieldView(WorldType type) : worldType(type) {
  // Comes first, as the lookups below search under itemGo. Without a backdrop they give nullptr,
  // yet enemyPoint still gets its entries 1 to 3.
  CreactView();
  traPlayerPoint = Child(itemGo, "Character/PlayerPoint");
  traEnemyPar = Child(itemGo, "Enemy");
  traCreactEnemyPoint = Child(itemGo, "Character/CreactEnemyPoint");
  for (int i = 1; i <= 3; ++i) {
    engine::Transform* t = Child(itemGo, kEnemyPointPaths[i - 1]);
    enemyPoint[i] = EnemyPoint{t ? &t->gameObject() : nullptr, i};
  }
}

void BattlefieldView::CreactView() {
  itemGo = ObjectPool::Instance().Get(
      "World", engine::Format("World_{0}", static_cast<int>(worldType)), nullptr, false);
  if (!itemGo) return;  // logged by the pool
  if (IsCurrentScene()) {
    itemGo->transform().SetPosition(kShownPos);
    itemGo->SetActive(true);
  } else {
    itemGo->transform().SetPosition(kWaitPos);
    itemGo->SetActive(false);
  }
}

bool BattlefieldView::IsCurrentScene() const {
  return worldType ==
         BattlefieldMgr::GetArriveWorldLevelToWorldType(BattlefieldMgr::Instance().ArriveWorld());
}

void BattlefieldView::RightMove() {
  BattlefieldViewMgr::Instance().PlayerViewRef().PlayRunAnimator();
  if (!itemGo) return;
  itemGo->SetActive(true);
  engine::Transform& tr = itemGo->transform();
  // The target is relative: a waiting view goes from 8.5 to 0, the shown one from 0 to -8.5. The
  // callback holds a bare this, so the view must outlive the tween.
  engine::Tweens::MoveX(tr, tr.position().x - MoveOffsize, BattlefieldViewMgr::BattlefieMoveTime)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this] { OnMoveEnd(); });
}

// Both views of a scroll end here, so OnScrollEnd can run twice for one world change.
void BattlefieldView::OnMoveEnd() {
  BattlefieldViewMgr& mgr = BattlefieldViewMgr::Instance();
  if (IsCurrentScene()) {
    mgr.PlayerViewRef().PlayIdleAnimator();
  } else {
    Clear();
  }
  mgr.OnScrollEnd();
}

void BattlefieldView::ResRest() {
  if (itemGo) itemGo->transform().SetPosition(kWaitPos);
}

void BattlefieldView::Clear() {
  if (!itemGo) return;
  itemGo->SetActive(false);
  itemGo->transform().SetPosition(kWaitPos);
}

}  // namespace pegstorm
