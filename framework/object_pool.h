#pragma once
// The pool of scene objects that come and go during play (balls, floating numbers, effects,
// enemies, floors, worlds). Instances are made from templates under "Prefab/" and reused instead
// of destroyed.
//
//   GameObject* ball = ObjectPool::Instance().Get("Pinball/Ball", "Ball_1", parent, true);
//   ...
//   ObjectPool::Instance().Recycle(ball, true);   // inactive, back under "Pool"
//
// Instances are pooled by their name (template name + "(Clone)"), handed out oldest first.
// Templates are loaded once per template name: the same name under two paths shares the first.
// A missing template logs "Failed Load_UIPrefab from " + path and the Get returns nullptr.
// The pool owns nothing: a handed-out instance is the caller's until Recycle. An instance that
// was destroyed while it waited in the pool is skipped, never handed out.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "framework/singleton.h"

namespace pegstorm {

class ObjectPool : public Singleton<ObjectPool> {
 public:
  // Waiting instances of one name, oldest first (a vector with a moving front, so taking and
  // giving back allocate nothing once warm).
  struct PoolList {
    std::vector<engine::WeakPtr<engine::GameObject>> items;
    std::size_t head = 0;
    std::size_t Count() const { return items.size() - head; }
  };
  template <typename V>
  using NameMap =
      std::unordered_map<std::string, V, engine::TransparentStringHash, std::equal_to<>>;

  NameMap<PoolList> poolDic;                             // by instance name
  NameMap<std::shared_ptr<const engine::Prefab>> GODic;  // by template name
  NameMap<std::vector<engine::GameObject*>> allPoolDic;  // created and cleared, never read

  // Creates the scene object "Pool", the parent of pooled and parent-less instances.
  void Init();
  void Clear();

  engine::Transform* PoolTrans() const;
  engine::Transform* GetTrans() const { return PoolTrans(); }

  // Active instances of a template; nullptr when the template is missing (logged).
  engine::GameObject* Get(std::string_view name, engine::Transform* parent, bool isResetPos);
  engine::GameObject* Get(std::string_view name, bool isResetPos);
  engine::GameObject* Get(std::string_view path, std::string_view name, engine::Transform* parent,
                          bool isResetPos);
  engine::GameObject* Get(std::string_view path, std::string_view name, bool isResetPos);
  engine::GameObject* GetGO(std::optional<std::string_view> path, std::string_view name,
                            engine::Transform* parent, bool isResetPos);

  // Takes an instance back: pooled under its current name, optionally moved under "Pool",
  // deactivated, and every tween on it or below it ended. nullptr is returned as is.
  engine::GameObject* Recycle(engine::GameObject* o, bool isResetParent);

 private:
  engine::WeakPtr<engine::GameObject> poolTrans_;
  // "<name>(Clone)" of each Get in progress, one buffer per nesting depth: a component built by
  // Instantiate may call Get for a part of its own before the outer Get names its object. The
  // buffers are kept, so a warm Get allocates nothing.
  std::vector<std::string> nameBufs_;
  std::size_t depth_ = 0;
};

}  // namespace pegstorm
