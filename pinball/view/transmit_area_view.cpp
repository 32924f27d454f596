#include "pinball/view/transmit_area_view.h"

#include <algorithm>
#include <string_view>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "framework/object_pool.h"
#include "pinball/view/detail/view_lookup.h"
#include "pinball/view/skill_ball_view_info.h"

namespace pegstorm {

namespace {

constexpr const char* kOwner = "TransmitAreaView";
constexpr std::string_view kPointPrefix = "Point_";

// The attack-ball template of a kind: "Pinball_" + the kind's name, fixed texts so that making
// a ball builds no string.
std::string_view BallTemplate(PlayetAttactEventType type) {
  switch (type) {
    case PlayetAttactEventType::Sword:
      return "Pinball_Sword";
    case PlayetAttactEventType::Heart:
      return "Pinball_Heart";
    case PlayetAttactEventType::Bomb:
      return "Pinball_Bomb";
    case PlayetAttactEventType::Resurrection:
      return "Pinball_Resurrection";
  }
  return {};
}

}  // namespace

TransmitAreaView::TransmitAreaView(engine::GameObject* item) : ItemGo(item) {
  if (!item) engine::Debug::LogError("TransmitAreaView: the exit area object is missing");
  splinePath = view_lookup::Control<engine::SplinePath>(item, "", kOwner, "SplinePath");
  if (engine::GameObject* par = view_lookup::Child(item, "BallPar", kOwner))
    traBallpar = &par->transform();
  InitCareactPoint();
}

TransmitAreaView::~TransmitAreaView() = default;

void TransmitAreaView::InitCareactPoint() {
  CreactBallPointDic.clear();
  engine::GameObject* points = view_lookup::Child(ItemGo, "CreactBallPoint", kOwner);
  if (!points) return;
  for (engine::Transform* child : points->transform().children()) {
    const std::string& name = child->gameObject().name();
    const std::size_t at = name.find(kPointPrefix);
    if (at == std::string::npos) continue;
    // The whole number after the prefix: "Point_12" is square 12, not square 1.
    int key = 0;
    if (!engine::ParseInt(std::string_view(name).substr(at + kPointPrefix.size()), key)) {
      engine::Debug::LogWarning(
          engine::Format("TransmitAreaView: start point \"{0}\" has no square number", name));
      continue;
    }
    CreactBallPointDic.try_emplace(key, child);  // the first child of a number wins
  }
}

void TransmitAreaView::Updata() {
  // A ball that arrives takes itself off the list during the loop.
  updateCopy_.assign(skillBallViewInfos.begin(), skillBallViewInfos.end());
  for (SkillBallViewInfo* ball : updateCopy_) ball->Updata();
}

void TransmitAreaView::CreactSkillBall(int traindex, int level, PlayetAttactEventType type) {
  const std::string_view name = BallTemplate(type);
  if (name.empty()) {
    engine::Debug::LogError(
        engine::Format("TransmitAreaView: no attack ball for kind {0}", static_cast<int>(type)));
    return;
  }
  engine::GameObject* go = ObjectPool::Instance().Get("Pinball/Ball", name, traBallpar, true);
  if (!go) return;  // logged by the pool

  SkillBallViewInfo* ball = nullptr;
  if (!freeRecords_.empty()) {
    ball = freeRecords_.back();
    freeRecords_.pop_back();
    ball->Bind(go);
  } else {
    records_.push_back(std::make_unique<SkillBallViewInfo>(go));
    ball = records_.back().get();
  }
  if (!ball->pathFollower) {
    // It could never climb nor arrive: give the object back rather than keep it forever.
    engine::Debug::LogError(
        engine::Format("TransmitAreaView: attack ball \"{0}\" has no SplineFollower", name));
    ObjectPool::Instance().Recycle(go, false);
    ball->Bind(nullptr);
    freeRecords_.push_back(ball);
    return;
  }

  engine::Transform* start = nullptr;
  if (auto it = CreactBallPointDic.find(traindex); it != CreactBallPointDic.end()) {
    start = it->second;
  } else if (!CreactBallPointDic.empty()) {
    // A square without a start point of its own (the template has fewer points than the table
    // has squares) uses the area's first point rather than a missing node.
    start = CreactBallPointDic.begin()->second;
  } else {
    start = traBallpar ? traBallpar : (ItemGo ? &ItemGo->transform() : nullptr);
  }
  ball->SetData(this, start, GetCreactBallLocation(traindex));
  ball->SetBallData(level, type);
  skillBallViewInfos.push_back(ball);
}

float TransmitAreaView::GetCreactBallLocation(int traindex) {
  switch (traindex) {
    case 1:
      return 2.25f;
    case 2:
      return 3.0f;
    case 3:
      return 1.5f;
    case 4:
      return 3.75f;
    case 5:
      return 0.75f;
    case 6:
      return 4.5f;
    default:
      return 0;
  }
}

void TransmitAreaView::Remove(SkillBallViewInfo* info) {
  auto it = std::find(skillBallViewInfos.begin(), skillBallViewInfos.end(), info);
  if (it == skillBallViewInfos.end()) return;  // already gone: removed exactly once
  skillBallViewInfos.erase(it);
  freeRecords_.push_back(info);
}

}  // namespace pegstorm
