#pragma once
// ShopMgr: the shop of the meta-game (dormant: its items are built at start-up, nothing else uses
// them). ShopItemInfo: one item's unlock state, stored as "UnLockItemId<id>" and "NewItemId<id>".

#include <any>
#include <span>
#include <vector>

#include "framework/singleton.h"
#include "meta/shop_item_state.h"
#include "refdata/ref_shop.h"

namespace pegstorm {

class ShopItemInfo {
 public:
  explicit ShopItemInfo(const RefShop& ref, int useItemId);

  int id() const { return m_Id; }
  const RefShop& ref() const { return *m_Ref; }
  ShopItemState State() const { return m_State; }
  void SetState(ShopItemState s) { m_State = s; }
  // "NewItemId<id>", default true: the item has not been looked at yet.
  bool IsNew() const;
  void SetIsNew(bool on);

  // Asks the shop to unlock this item: sends TryUnLockItem [id].
  void TryUnLockItem() const;
  // Stores the unlock, becomes CanUse and sends UnLockItemSuccess [state].
  void UnLock();

 private:
  const RefShop* m_Ref;
  int m_Id;
  ShopItemState m_State = ShopItemState::Lock;
};

class ShopMgr : public Singleton<ShopMgr> {
 public:
  ~ShopMgr() override;
  // One item per shop row; registers for TryUnLockItem and TaskComplete.
  void Init();
  void Clear();

  const std::vector<ShopItemInfo>& Items() const { return m_Items; }
  ShopItemInfo* GetItem(int id);
  int UseItemID() const { return m_UseItemId; }
  // Stores "UseItemID", marks the items in use and sends UseItemChange [id].
  void SetUseItemID(int id);

  void OnUnLockItem(std::span<std::any> objs);
  void OnTaskComplete(std::span<std::any> objs);

 private:
  void ClearMsg();
  std::vector<ShopItemInfo> m_Items;
  int m_UseItemId = 0;
};

}  // namespace pegstorm
