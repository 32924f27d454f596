#pragma once
// A synchronous publish/subscribe bus keyed by an enumeration; framework/send.h holds the game's
// one bus, Send. Read that header first.
//
// Handlers are a receiver plus a member function, equal exactly when both match:
//
//   auto cb = BroadcastCallBack::Bind<&PillView::OnUnlockFloor>(this);   // void OnUnlockFloor(
//                                                                         //   std::span<std::any>)
// so registering the same pair twice keeps one entry, and a freshly made handler removes the
// registered one.
//
// Dispatch rules (the ones receivers may rely on):
//  - handlers run in registration order, synchronously, all with the same payload array: a
//    change one handler makes to an element is seen by the handlers after it;
//  - the list is walked live by index: a handler added for the same type during the walk is
//    called in the same walk; removing an entry at or before the current index moves the later
//    ones down, so the entry that moves into the current position is not called for this message;
//  - a handler may send other messages; the inner dispatch completes before the outer continues;
//  - lists are created on first registration and never removed.
// The payload lives as long as the sender's call: a handler must not keep the span.

#include <any>
#include <cstddef>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/singleton.h"

namespace pegstorm {

// The payload of one message: boxed values, length and types fixed per message by convention.
using SendPayload = std::span<std::any>;

namespace detail {
// The class that declares a handler method: void (C::*)(std::span<std::any>) [const] [noexcept].
template <typename M>
struct MethodClass;
template <typename C>
struct MethodClass<void (C::*)(SendPayload)> {
  using type = C;
};
template <typename C>
struct MethodClass<void (C::*)(SendPayload) noexcept> {
  using type = C;
};
template <typename C>
struct MethodClass<void (C::*)(SendPayload) const> {
  using type = const C;
};
template <typename C>
struct MethodClass<void (C::*)(SendPayload) const noexcept> {
  using type = const C;
};
}  // namespace detail

class BroadcastCallBack {
 public:
  using Thunk = void (*)(void*, SendPayload);

  BroadcastCallBack() = default;

  // Binds `Method` (void C::M(std::span<std::any>)) to `receiver`. The receiver is taken as the
  // class that declares the method, so binding through a derived pointer gives the same identity
  // as binding through the base.
  template <auto Method>
  static BroadcastCallBack Bind(typename detail::MethodClass<decltype(Method)>::type* receiver) {
    using C = typename detail::MethodClass<decltype(Method)>::type;
    return BroadcastCallBack(
        const_cast<void*>(static_cast<const void*>(receiver)),
        [](void* r, SendPayload objs) { (static_cast<C*>(r)->*Method)(objs); });
  }
  // A free or static function; its identity is the function alone.
  template <void (*Function)(SendPayload)>
  static BroadcastCallBack Bind() {
    return BroadcastCallBack(nullptr, [](void*, SendPayload objs) { Function(objs); });
  }
  // Explicit receiver and thunk, for callers that build their own identity.
  static BroadcastCallBack FromRaw(void* receiver, Thunk thunk) {
    return BroadcastCallBack(receiver, thunk);
  }

  void operator()(SendPayload objs) const { thunk_(receiver_, objs); }
  explicit operator bool() const { return thunk_ != nullptr; }
  bool operator==(const BroadcastCallBack& o) const {
    return receiver_ == o.receiver_ && thunk_ == o.thunk_;
  }
  void* Receiver() const { return receiver_; }

 private:
  BroadcastCallBack(void* r, Thunk t) : receiver_(r), thunk_(t) {}
  void* receiver_ = nullptr;
  Thunk thunk_ = nullptr;
};

template <typename T, typename K>
class BaseSend : public Singleton<K> {
 public:
  // Key -> handlers in registration order. Lists are created on first registration and never
  // erased: a walk in progress relies on its list object staying where it is.
  std::unordered_map<T, std::vector<BroadcastCallBack>> broadcastTable;

  // Appends `callback` to the list of `type` unless an equal handler is already there.
  // An empty handler is ignored.
  void BaseRegisterMsg(T type, BroadcastCallBack callback) {
    if (!callback) return;
    auto& list = broadcastTable[type];
    for (const BroadcastCallBack& h : list) {
      if (h == callback) return;
    }
    list.push_back(callback);
  }

  // Removes the first handler equal to `callback`; nothing when there is none. The list stays.
  void BaseUnregisterMsg(T type, BroadcastCallBack callback) {
    auto it = broadcastTable.find(type);
    if (it == broadcastTable.end()) return;
    auto& list = it->second;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i] == callback) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  // Calls every handler of `type` with `objs`, walking the live list (see the rules above).
  void BaseSendMsg(T type, SendPayload objs) {
    auto it = broadcastTable.find(type);
    if (it == broadcastTable.end()) return;
    // The list object itself stays put: lists are never erased and map nodes do not move when
    // other keys are added. Its contents may change in any way inside a handler (the vector may
    // reallocate), so its size and the entry are read afresh before every step and nothing that
    // points into its storage is kept across a call. Looking the key up again at every step
    // would give the same walk at several times the cost.
    const std::vector<BroadcastCallBack>& list = it->second;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const BroadcastCallBack callback = list[i];
      callback(objs);
    }
  }
};

}  // namespace pegstorm
