/*
 * Runs the battlefield's visible side: world scrolls, floating texts and the hero's object.
 * OnSceneChange closes the IsCreactEnemy gate and sets the leaving and arriving views sliding;
 * their ends come back through OnScrollEnd, which reopens it. The floating texts share one path:
 * TakeFont fetches and resets a pooled object, the calling method fills in text and icon, and
 * Animate moves and recycles it. Init has to follow the loading of the world counter, since the
 * first view is built from it.
 */
#include "battle/battlefield_view_mgr.h"

#include "battle/battlefield_mgr.h"
#include "battle/player_mgr.h"
#include "battle/player_view.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rich_text.h"
#include "framework/local_save.h"
#include "framework/object_pool.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"
#include "framework/util.h"
#include "ui/window_mgr.h"

namespace pegstorm {

namespace {
constexpr float kFontRise = 0.5f;  // world units over the whole second
constexpr float kFontSeconds = 1.0f;
constexpr float kFontFadeDelay = 0.7f;  // opaque this long, then fading as the rise ends
constexpr float kFontFadeSeconds = 0.3f;
constexpr const char* kGainColour = "#31E51BFF";
constexpr const char* kLossColour = "#FF1C26FF";

struct FontParts {
  engine::GameObject* go = nullptr;
  engine::RichText* label = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
};

// A floating text from "SceneFx/<name>" at `point`, label and sprite opaque.
FontParts TakeFont(const char* name, engine::Vector3 point, bool withSprite) {
  // A missing label is logged but the object is still returned, so callers test go and label
  // separately.
  FontParts f;
  f.go = ObjectPool::Instance().Get("SceneFx", name, nullptr, true);
  if (!f.go) return f;  // logged by the pool
  f.label = Util::GetChildControl<engine::RichText>(f.go, "number");
  if (!f.label)
    engine::Debug::LogError(engine::Format("\"{0}\" has no RichText on \"number\"", name));
  if (withSprite) f.sprite = Util::GetChildControl<engine::SpriteRenderer>(f.go, "Image");
  f.go->transform().SetPosition(point);
  // A pooled object may come back with the alpha its last fade left at 0. Only alpha is reset
  // here; the label's hue stays.
  if (f.label) {
    engine::Color c = f.label->color();
    c.a = 1;
    f.label->SetColor(c);
  }
  if (f.sprite) f.sprite->color = engine::Color::white();
  return f;
}

// The rise (then back to the pool) and the late fade of label and sprite.
void Animate(const FontParts& f, engine::Vector3 point) {
  engine::GameObject* go = f.go;
  // The callback copies the pointer alone, as f may be gone by the time it runs. The fade is timed
  // to end at the same moment, 0.7 + 0.3 = 1.0 s, so the text has faded out when it goes back.
  engine::Tweens::MoveY(go->transform(), point.y + kFontRise, kFontSeconds).OnComplete([go] {
    ObjectPool::Instance().Recycle(go, false);
  });
  if (engine::RichText* label = f.label) {
    // The label hands out its colour as a whole, so the setter reads it, changes alpha and writes
    // it back.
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
  if (engine::SpriteRenderer* sprite = f.sprite) {
    engine::Tweens::To(
        sprite, [sprite] { return sprite->color.a; }, [sprite](float a) { sprite->color.a = a; },
        0.0f, kFontFadeSeconds)
        .SetDelay(kFontFadeDelay);
  }
}

const char* KindSprite(PlayetAttactEventType type) {
  switch (type) {
    case PlayetAttactEventType::Heart:
      return "heart";
    case PlayetAttactEventType::Bomb:
      return "bomb";
    case PlayetAttactEventType::Resurrection:
      return "cross";
    default:
      return "sword";
  }
}
}  // namespace

BattlefieldViewMgr::BattlefieldViewMgr() = default;

BattlefieldViewMgr::~BattlefieldViewMgr() {
  // The registered callback points at this object, so it must go before the object does.
  ClearMsg();
  // The hero model may outlive this manager in a teardown: it must not keep a dangling view.
  if (PlayerMgr::Exists() && playerView && PlayerMgr::Instance().playerView == playerView.get())
    PlayerMgr::Instance().SetPlayerView(nullptr);
}

void BattlefieldViewMgr::Init() {
  InitBattlefieldView();
  InitMsg();
  PlayerMgr& pm = PlayerMgr::Instance();
  // Both lambdas capture nothing and fetch the manager when called, so PlayerMgr is handed no
  // pointer to it.
  pm.SetCreactEnemyGate([] { return BattlefieldViewMgr::Instance().IsCreactEnemy; });
  pm.SetCreactPlayerHook([] { BattlefieldViewMgr::Instance().CreactPlayer(); });
}

void BattlefieldViewMgr::InitBattlefieldView() {
  const WorldType kind =
      BattlefieldMgr::GetArriveWorldLevelToWorldType(BattlefieldMgr::Instance().ArriveWorld());
  if (!battlefieldViewDic.contains(kind))
    battlefieldViewDic[kind] = std::make_unique<BattlefieldView>(kind);
}

void BattlefieldViewMgr::InitMsg() {
  if (registered_) return;
  Send::RegisterMsg(SendType::SceneChange,
                    BroadcastCallBack::Bind<&BattlefieldViewMgr::OnSceneChange>(this));
  registered_ = true;
}

void BattlefieldViewMgr::ClearMsg() {
  // In a teardown Send may already be gone, and then there is nothing to unregister from.
  if (!registered_ || !Send::Exists()) return;
  Send::UnregisterMsg(SendType::SceneChange,
                      BroadcastCallBack::Bind<&BattlefieldViewMgr::OnSceneChange>(this));
  registered_ = false;
}

BattlefieldView* BattlefieldViewMgr::GetCurentBattlefieldView() {
  const WorldType kind =
      BattlefieldMgr::GetArriveWorldLevelToWorldType(BattlefieldMgr::Instance().ArriveWorld());
  auto it = battlefieldViewDic.find(kind);
  return it == battlefieldViewDic.end() ? nullptr : it->second.get();
}

void BattlefieldViewMgr::OnSceneChange(SendPayload) {
  IsCreactEnemy = false;
  const int world = BattlefieldMgr::Instance().ArriveWorld();
  // The counter is already raised, so world - 1 is the finished one. On reaching world 4 this
  // finds Snowfield (3) and sends it out, while Forest (1) comes back in from where Clear parked
  // it.
  auto prev = battlefieldViewDic.find(BattlefieldMgr::GetArriveWorldLevelToWorldType(world - 1));
  if (prev != battlefieldViewDic.end()) prev->second->RightMove();
  const WorldType kind = BattlefieldMgr::GetArriveWorldLevelToWorldType(world);
  if (!battlefieldViewDic.contains(kind)) {
    InitBattlefieldView();  // built shown at (0, 3, 0), as it is now current
    // Without this move RightMove would take the new view from 0 to -8.5 instead of from 8.5 to 0.
    battlefieldViewDic[kind]->ResRest();
  }
  battlefieldViewDic[kind]->RightMove();
}

// Called by each view whose slide ends, so a repeat within one scroll must do no harm: the gate
// and the clock are simply set again, and the stored key keeps the rating window from opening
// twice.
void BattlefieldViewMgr::OnScrollEnd() {
  IsCreactEnemy = true;
  PlayerMgr& pm = PlayerMgr::Instance();
  if (pm.playerInfo) pm.playerAttackTime = pm.playerInfo->attcakSpeed - 0.2f;
  // Tests the counter, not the kind, so world 6, also Snowfield, does not count.
  if (BattlefieldMgr::Instance().ArriveWorld() == 3 && LocalSave::GetBool(kShowRatingKey, true)) {
    WindowMgr::Instance().OpenWindow("RatingWindow");
    LocalSave::SetBool(kShowRatingKey, false);
  }
}

void BattlefieldViewMgr::CreactAddMoneySizeFont(engine::Vector3 creactPoint, float value) {
  const FontParts f = TakeFont("Gold", creactPoint, true);
  if (!f.go) return;
  // money, so in the player's notation like the counter it flies to
  if (f.label) f.label->SetText("+" + ToolMgr::Instance().ACNum(value, false, 3));
  Animate(f, creactPoint);
}

void BattlefieldViewMgr::CreactStateSizeFont(engine::Vector3 creactPoint, float value,
                                             bool isShowState) {
  const FontParts f = TakeFont("AttackIncrease", creactPoint, false);
  if (!f.go) return;
  if (f.label) {
    f.label->SetText(engine::Format("{0}{1}", isShowState ? "+" : " - ", value));
    // Set on every use, since a pooled label may still wear the other colour.
    f.label->SetColor(ToolMgr::Instance().HexToColor(isShowState ? kGainColour : kLossColour));
  }
  Animate(f, creactPoint);
}

void BattlefieldViewMgr::CreactEvemtMulFont(engine::Vector3 creactPoint, float value,
                                            PlayetAttactEventType type) {
  const FontParts f = TakeFont("state", creactPoint, true);
  if (!f.go) return;
  if (f.label) f.label->SetText(ToolMgr::Instance().ACNum(value, false, 3));
  if (f.sprite) {
    // Looked up once per kind: every ball through a square shows one, and the lookup builds its
    // path text each time.
    const auto k = static_cast<std::size_t>(type);
    // A kind past the array's four slots is looked up each time instead.
    if (k < kindSprites_.size()) {
      if (!kindSprites_[k]) Util::SetSprite(f.sprite, KindSprite(type), "UI");
      // SetSprite works on the renderer, so the result is read back from there to fill the slot.
      if (!kindSprites_[k]) kindSprites_[k] = f.sprite->sprite;
      f.sprite->sprite = kindSprites_[k];
    } else {
      Util::SetSprite(f.sprite, KindSprite(type), "UI");
    }
  }
  Animate(f, creactPoint);
}

void BattlefieldViewMgr::CreactPlayer() {
  PlayerMgr& pm = PlayerMgr::Instance();
  engine::GameObject* go = ObjectPool::Instance().Get("Player", "Player", nullptr, false);
  if (!go || !pm.playerInfo) return;  // logged by the pool; the hero then runs headless
  if (BattlefieldView* view = GetCurentBattlefieldView(); view && view->traPlayerPoint)
    go->transform().SetPosition(view->traPlayerPoint->position());
  // This object owns the view and PlayerMgr is given a bare pointer. Replacing an earlier view
  // destroys it, so the new one is registered at once.
  playerView = std::make_unique<PlayerView>(go);
  pm.SetPlayerView(playerView.get());
  playerView->SetData(pm.playerInfo.get());
}

IPlayerView& BattlefieldViewMgr::PlayerViewRef() {
  return PlayerMgr::Instance().View();
}

}  // namespace pegstorm
