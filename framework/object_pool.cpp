/*
 * Hands out scene objects by instance name and takes them back for reuse. Every Get form ends in
 * GetGO, which tries the waiting list in poolDic, then a template cached in GODic, then the
 * loader. Recycle fills the list that GetGO drains, so the object's name is the only link between
 * the two. Init has to run before instances can be parked under "Pool".
 */
#include "framework/object_pool.h"

#include "engine/tween/tween.h"
#include "framework/local_asset_mgr.h"

namespace pegstorm {
namespace {

// Ends the tweens bound to the object, to its components and to everything below it, so a
// recycled instance never moves or calls back for its last owner.
void KillTweens(engine::GameObject& go) {
  engine::Tweens::KillTarget(&go);
  for (const auto& c : go.components()) engine::Tweens::KillTarget(c.get());
  for (engine::Transform* child : go.transform().children()) KillTweens(child->gameObject());
}

}  // namespace

void ObjectPool::Init() {
  poolTrans_ = engine::GameObject::Create("Pool");
}

// Forgets waiting instances and templates but destroys no scene object, and "Pool" itself stays in
// use.
void ObjectPool::Clear() {
  allPoolDic.clear();
  poolDic.clear();
  GODic.clear();
}

// Null before Init and once "Pool" is being destroyed, so nothing is parented to a dying object.
engine::Transform* ObjectPool::PoolTrans() const {
  engine::GameObject* go = poolTrans_.Get();
  return go && !go->IsDestroying() ? &go->transform() : nullptr;
}

engine::GameObject* ObjectPool::Get(std::string_view name, engine::Transform* parent,
                                    bool isResetPos) {
  return GetGO(std::nullopt, name, parent, isResetPos);
}

engine::GameObject* ObjectPool::Get(std::string_view name, bool isResetPos) {
  return GetGO(std::nullopt, name, PoolTrans(), isResetPos);
}

engine::GameObject* ObjectPool::Get(std::string_view path, std::string_view name,
                                    engine::Transform* parent, bool isResetPos) {
  return GetGO(path, name, parent, isResetPos);
}

engine::GameObject* ObjectPool::Get(std::string_view path, std::string_view name, bool isResetPos) {
  return GetGO(path, name, PoolTrans(), isResetPos);
}

engine::GameObject* ObjectPool::GetGO(std::optional<std::string_view> path, std::string_view name,
                                      engine::Transform* parent, bool isResetPos) {
  // this call's buffer by index: a nested Get may grow the vector and move the strings
  const std::size_t slot = depth_;
  if (nameBufs_.size() <= slot) nameBufs_.resize(slot + 1);
  // Lowers depth_ on every way out, including the early return for a missing template.
  struct Nesting {
    std::size_t& depth;
    ~Nesting() { --depth; }
  } nesting{++depth_};
  nameBufs_[slot].assign(name);
  nameBufs_[slot].append("(Clone)");
  engine::GameObject* go = nullptr;
  if (auto it = poolDic.find(std::string_view(nameBufs_[slot])); it != poolDic.end()) {
    PoolList& list = it->second;
    while (!go && list.head < list.items.size()) {
      engine::GameObject* candidate = list.items[list.head++].Get();
      if (candidate && !candidate->IsDestroying()) go = candidate;
    }
    if (list.head == list.items.size()) {
      list.items.clear();
      list.head = 0;
    } else if (list.head * 2 > list.items.size()) {
      // Drops the used front only when it is more than half the list: with 5 items, head 2 stays
      // (4 > 5 fails) and head 3 erases three and keeps two. An erase thus moves fewer entries
      // than were taken.
      list.items.erase(list.items.begin(),
                       list.items.begin() + static_cast<std::ptrdiff_t>(list.head));
      list.head = 0;
    }
    if (go) go->transform().SetParent(parent, false);
  }
  if (!go) {
    auto it = GODic.find(name);
    if (it == GODic.end()) {
      std::string key(name);
      // Path "Pinball/Ball" and name "Ball_1" load "Pinball/Ball/Ball_1". A failed load is not
      // cached, so the next Get tries again.
      auto prefab =
          LocalAssetMgr::Instance().Load_Prefab(path ? std::string(*path) + "/" + key : key);
      if (!prefab) return nullptr;  // logged by the loader
      it = GODic.emplace(std::move(key), std::move(prefab)).first;
    }
    go = engine::Instantiate(*it->second, parent);
  }
  // Recycle files the object under this name, so renaming it later would put it in another list.
  go->SetName(nameBufs_[slot]);
  if (isResetPos) {
    go->transform().SetLocalPosition({0, 0, 0});
    go->transform().SetLocalEulerAngles({0, 0, 0});
  }
  go->SetActive(true);
  return go;
}

engine::GameObject* ObjectPool::Recycle(engine::GameObject* o, bool isResetParent) {
  if (!o) return nullptr;
  auto it = poolDic.find(std::string_view(o->name()));
  if (it == poolDic.end()) it = poolDic.emplace(o->name(), PoolList{}).first;
  it->second.items.emplace_back(o);
  if (isResetParent) o->transform().SetParent(PoolTrans(), false);
  KillTweens(*o);
  o->SetActive(false);
  return o;
}

}  // namespace pegstorm
