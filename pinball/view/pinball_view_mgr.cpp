#include "pinball/view/pinball_view_mgr.h"

#include "battle/battlefield_view_mgr.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "engine/ui/rich_text.h"
#include "framework/object_pool.h"
#include "framework/send.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/view/event_square_view.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/transmit_area_view.h"

namespace pegstorm {

namespace {
constexpr float kFontRise = 0.5f;  // world units over the whole second
constexpr float kFontSeconds = 1.0f;
constexpr float kFontFadeDelay = 0.7f;    // the label stays opaque this long,
constexpr float kFontFadeSeconds = 0.3f;  // then fades out as the rise ends
}  // namespace

PinballViewMgr::PinballViewMgr() = default;

PinballViewMgr::~PinballViewMgr() {
  ClearMsg();
}

void PinballViewMgr::Init() {
  // The board's balls are swept by their centres against the walls, pegs and cups: no ball slips
  // past the squares, at a fraction of the full sweep's cost with hundreds of balls in play.
  engine::Physics::SetContinuousMode(engine::Physics::ContinuousMode::Centres);
  InitPinball();
  InitMsg();
}

void PinballViewMgr::InitPinball() {
  // The board stays where its template puts it, a root of the scene.
  engine::GameObject* board = ObjectPool::Instance().Get("Pinball", "PinBall", nullptr, false);
  if (!board) return;  // logged by the pool; the board then shows nothing
  pinballView = std::make_unique<PinballView>(board);
  pinballView->SetData(PinballMgr::Instance().pinballInfo.get());
}

void PinballViewMgr::InitMsg() {
  Send::RegisterMsg(SendType::CreactBall,
                    BroadcastCallBack::Bind<&PinballViewMgr::OnCreactBall>(this));
  Send::RegisterMsg(SendType::UnlockFloor,
                    BroadcastCallBack::Bind<&PinballViewMgr::OnUnlockFloor>(this));
  Send::RegisterMsg(SendType::UnlockEventSquare,
                    BroadcastCallBack::Bind<&PinballViewMgr::OnUnlockEventSquare>(this));
  Send::RegisterMsg(SendType::RefreshEveneSquare,
                    BroadcastCallBack::Bind<&PinballViewMgr::OnRefreshEveneSquare>(this));
  Send::RegisterMsg(SendType::CreactSkillBall,
                    BroadcastCallBack::Bind<&PinballViewMgr::OnCreactSkillBall>(this));
  Send::RegisterMsg(SendType::SceneChange,
                    BroadcastCallBack::Bind<&PinballViewMgr::OnSceneChange>(this));
  Send::RegisterMsg(SendType::PlayerDie,
                    BroadcastCallBack::Bind<&PinballViewMgr::OnPlayerDie>(this));
  Send::RegisterMsg(SendType::PlayerRevival,
                    BroadcastCallBack::Bind<&PinballViewMgr::OnPlayerRevival>(this));
}

void PinballViewMgr::ClearMsg() {
  if (!Send::Exists()) return;  // the bus is already gone: nothing is registered anywhere
  Send::UnregisterMsg(SendType::CreactBall,
                      BroadcastCallBack::Bind<&PinballViewMgr::OnCreactBall>(this));
  Send::UnregisterMsg(SendType::UnlockFloor,
                      BroadcastCallBack::Bind<&PinballViewMgr::OnUnlockFloor>(this));
  Send::UnregisterMsg(SendType::UnlockEventSquare,
                      BroadcastCallBack::Bind<&PinballViewMgr::OnUnlockEventSquare>(this));
  Send::UnregisterMsg(SendType::RefreshEveneSquare,
                      BroadcastCallBack::Bind<&PinballViewMgr::OnRefreshEveneSquare>(this));
  Send::UnregisterMsg(SendType::CreactSkillBall,
                      BroadcastCallBack::Bind<&PinballViewMgr::OnCreactSkillBall>(this));
  Send::UnregisterMsg(SendType::SceneChange,
                      BroadcastCallBack::Bind<&PinballViewMgr::OnSceneChange>(this));
  Send::UnregisterMsg(SendType::PlayerDie,
                      BroadcastCallBack::Bind<&PinballViewMgr::OnPlayerDie>(this));
  Send::UnregisterMsg(SendType::PlayerRevival,
                      BroadcastCallBack::Bind<&PinballViewMgr::OnPlayerRevival>(this));
}

void PinballViewMgr::Updata() {
  if (pinballView) pinballView->Updata();
}

void PinballViewMgr::CrearAddAtkSizeFont(engine::Vector3 creactPoint, float value) {
  ObjectPool& pool = ObjectPool::Instance();
  engine::GameObject* go = pool.Get("SceneFx", "Increase", nullptr, true);
  if (!go) return;  // logged by the pool
  engine::Transform* numberNode = go->transform().Find("number");
  engine::RichText* label =
      numberNode ? numberNode->gameObject().GetComponent<engine::RichText>() : nullptr;
  go->transform().SetPosition(creactPoint);
  if (label) {
    label->SetText(engine::Format("+{0}", value));
    engine::Color c = label->color();
    c.a = 1;
    label->SetColor(c);
  } else {
    engine::Debug::LogError("PinballViewMgr: \"Increase\" has no RichText on \"number\"");
  }
  engine::Tweens::MoveY(go->transform(), creactPoint.y + kFontRise, kFontSeconds).OnComplete([go] {
    ObjectPool::Instance().Recycle(go, false);
  });
  if (label)
    engine::Tweens::To(
        label, [label] { return label->color().a; },
        [label](float a) {
          engine::Color c = label->color();
          c.a = a;
          label->SetColor(c);
        },
        0.0f, kFontFadeSeconds)
        .SetDelay(kFontFadeDelay);
}

// ---------------------------------------------------------------- messages

void PinballViewMgr::OnCreactBall(SendPayload objs) {
  const int index = Send::Arg<int>(objs, 0);
  // While the worlds scroll a launcher's shot is dropped, not kept for later.
  if (!BattlefieldViewMgr::Instance().IsCreactEnemy || !pinballView) return;
  pinballView->CreactBall(index);
}

void PinballViewMgr::OnUnlockFloor(SendPayload) {
  if (pinballView) pinballView->SetPipelineLocation(true);
}

void PinballViewMgr::OnUnlockEventSquare(SendPayload) {
  RefreshEventSquares();
}

void PinballViewMgr::OnRefreshEveneSquare(SendPayload) {
  RefreshEventSquares();
}

void PinballViewMgr::OnCreactSkillBall(SendPayload objs) {
  const int index = Send::Arg<int>(objs, 0);
  const int value = Send::Arg<int>(objs, 1);
  const auto type = Send::Arg<PlayetAttactEventType>(objs, 2);
  // While the worlds scroll the attack is lost.
  if (!BattlefieldViewMgr::Instance().IsCreactEnemy || !pinballView ||
      !pinballView->transmitAreaView)
    return;
  pinballView->transmitAreaView->CreactSkillBall(index, value, type);
}

void PinballViewMgr::OnSceneChange(SendPayload) {
  if (pinballView) pinballView->ClearAllBall();
}

void PinballViewMgr::OnPlayerDie(SendPayload) {
  RefreshEventSquares();  // the squares' material and icon change while the hero is dead
}

void PinballViewMgr::OnPlayerRevival(SendPayload) {
  RefreshEventSquares();
}

void PinballViewMgr::RefreshEventSquares() {
  if (!pinballView) return;
  for (auto& [index, square] : pinballView->EventSquaraViewDic) square->Refresh();
}

}  // namespace pegstorm
