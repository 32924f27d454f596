/*
 * Builds one item per shop row from the saved unlock flags and moves it between Lock, CanUse and
 * InUse. An item's TryUnLockItem only sends a message; ShopMgr receives it in OnUnLockItem, as it
 * receives finished tasks in OnTaskComplete, and both may end in UnLock. The handlers are bound to
 * this object, so Init and ClearMsg must name the same pairs.
 */
#include "meta/shop_mgr.h"

#include "engine/core/format.h"
#include "framework/local_save.h"
#include "framework/send.h"

namespace pegstorm {

// Keeps a pointer to the row, which therefore has to outlive the item. The unlock flag decides
// first: a locked item stays Lock even when its id is the one in use.
ShopItemInfo::ShopItemInfo(const RefShop& ref, int useItemId) : m_Ref(&ref), m_Id(ref.ItemId) {
  if (LocalSave::GetBool("UnLockItemId" + engine::ToText(m_Id), false))
    m_State = m_Id == useItemId ? ShopItemState::InUse : ShopItemState::CanUse;
  else
    m_State = ShopItemState::Lock;
}

bool ShopItemInfo::IsNew() const {
  return LocalSave::GetBool("NewItemId" + engine::ToText(m_Id), true);
}
void ShopItemInfo::SetIsNew(bool on) {
  LocalSave::SetBool("NewItemId" + engine::ToText(m_Id), on);
}

void ShopItemInfo::TryUnLockItem() const {
  Send::SendMsg(SendType::TryUnLockItem, m_Id);
}

void ShopItemInfo::UnLock() {
  LocalSave::SetBool("UnLockItemId" + engine::ToText(m_Id), true);
  m_State = ShopItemState::CanUse;
  Send::SendMsg(SendType::UnLockItemSuccess, m_State);
}

ShopMgr::~ShopMgr() {
  ClearMsg();
}

void ShopMgr::Init() {
  m_UseItemId = LocalSave::GetInt("UseItemID", 0);
  m_Items.clear();
  for (const auto& [id, row] : RefShop::cacheMap) m_Items.emplace_back(*row, m_UseItemId);
  Send::RegisterMsg(SendType::TryUnLockItem, BroadcastCallBack::Bind<&ShopMgr::OnUnLockItem>(this));
  Send::RegisterMsg(SendType::TaskComplete,
                    BroadcastCallBack::Bind<&ShopMgr::OnTaskComplete>(this));
}

void ShopMgr::ClearMsg() {
  // The destructor comes through here too, possibly after Send is gone.
  if (!Send::Exists()) return;
  Send::UnregisterMsg(SendType::TryUnLockItem,
                      BroadcastCallBack::Bind<&ShopMgr::OnUnLockItem>(this));
  Send::UnregisterMsg(SendType::TaskComplete,
                      BroadcastCallBack::Bind<&ShopMgr::OnTaskComplete>(this));
}

void ShopMgr::Clear() {
  ClearMsg();
  m_Items.clear();
}

// The pointer leads into m_Items and is invalid once Init or Clear empties it.
ShopItemInfo* ShopMgr::GetItem(int id) {
  for (auto& item : m_Items)
    if (item.id() == id) return &item;
  return nullptr;
}

void ShopMgr::SetUseItemID(int id) {
  m_UseItemId = id;
  LocalSave::SetInt("UseItemID", id);
  // One pass also returns the former item to CanUse; locked items are skipped, so choosing one
  // cannot unlock it.
  for (auto& item : m_Items) {
    if (item.State() == ShopItemState::Lock) continue;
    item.SetState(item.id() == id ? ShopItemState::InUse : ShopItemState::CanUse);
  }
  Send::SendMsg(SendType::UseItemChange, id);
}

// The meta-game unlocks items that cost nothing or whose rule is met elsewhere; gold prices are
// never charged because the meta-game has no money of its own.
void ShopMgr::OnUnLockItem(std::span<std::any> objs) {
  ShopItemInfo* item = GetItem(Send::Arg<int>(objs, 0));
  if (!item || item->State() != ShopItemState::Lock) return;
  if (item->ref().UnLockType == UnLockType::None) item->UnLock();
}

void ShopMgr::OnTaskComplete(std::span<std::any> objs) {
  int taskId = Send::Arg<int>(objs, 0);
  // No early exit, since one task may unlock several items.
  for (auto& item : m_Items)
    if (item.State() == ShopItemState::Lock && item.ref().UnLockType == UnLockType::Task &&
        item.ref().Param == taskId)
      item.UnLock();
}

}  // namespace pegstorm
