#pragma once
// The game's message bus: models announce a change, views registered for it refresh themselves.
//
//   void InitMsg()  { Send::RegisterMsg(SendType::MoneyChange,
//                                       BroadcastCallBack::Bind<&TopProxy::OnMoneyChange>(this)); }
//   void ClearMsg() { Send::UnregisterMsg(SendType::MoneyChange,
//                                         BroadcastCallBack::Bind<&TopProxy::OnMoneyChange>(this));
//                                         }
//   void OnMoneyChange(std::span<std::any> objs) { float money = Send::Arg<float>(objs, 0); ... }
//
//   Send::SendMsg(SendType::MoneyChange, m_Money);   // payload [0] float, built on the stack
//   Send::SendMsg(SendType::BuyPillar);              // the shared empty payload
//
// Every message's payload is listed in framework/send_type.h. Sending allocates nothing: the
// convenience form boxes ints, floats, enums and pointers into a stack array (they fit std::any's
// inline buffer) and the bus walks its lists without copying them. Dispatch rules: base_send.h.
// Main thread only.

#include <any>
#include <concepts>
#include <cstddef>
#include <span>
#include <type_traits>
#include <utility>

#include "framework/base_send.h"
#include "framework/send_type.h"

namespace pegstorm {

namespace detail {
// Values the convenience SendMsg boxes: the kinds the message catalogue uses. Anything else (a
// size_t where handlers read an int, a double where they read a float) is a compile error rather
// than a failed cast in every handler; build a std::any array explicitly for other payloads.
template <typename V>
concept SendArg =
    std::same_as<V, int> || std::same_as<V, float> || std::is_enum_v<V> || std::is_pointer_v<V>;
}  // namespace detail

class Send : public BaseSend<SendType, Send> {
 public:
  static void RegisterMsg(SendType _type, BroadcastCallBack _callback) {
    Instance().BaseRegisterMsg(_type, _callback);
  }
  static void UnregisterMsg(SendType _type, BroadcastCallBack _callback) {
    Instance().BaseUnregisterMsg(_type, _callback);
  }
  static void SendMsg(SendType _type, SendPayload _objs) { Instance().BaseSendMsg(_type, _objs); }

  // A message without data: the shared empty payload.
  static void SendMsg(SendType _type) { SendMsg(_type, EmptyPayload()); }
  // Boxes the values into a stack array, element by element, and sends it.
  template <typename... Args>
  requires(sizeof...(Args) > 0 && (detail::SendArg<std::remove_cvref_t<Args>> &&
                                   ...)) static void SendMsg(SendType _type, Args&&... values) {
    std::any objs[] = {std::any(std::forward<Args>(values))...};
    SendMsg(_type, SendPayload(objs));
  }

  // The one payload of length 0, shared by every message without data.
  static SendPayload EmptyPayload() {
    static std::any storage;  // never read: only gives the empty array an address of its own
    // a typed count: a literal 0 also converts to a pointer, and libc++ 14 then cannot choose
    // between (pointer, count) and (first, last)
    return SendPayload(&storage, std::size_t{0});
  }

  // Element `index` of a payload as V. A payload shorter than the message's contract or holding
  // another type is a sender's bug: logged as an error, and V{} is returned.
  template <typename V>
  static V Arg(SendPayload objs, std::size_t index) {
    if (index < objs.size()) {
      if (const V* v = std::any_cast<V>(&objs[index])) return *v;
    }
    ReportBadArg(objs, index);
    return V{};
  }

 private:
  static void ReportBadArg(SendPayload objs, std::size_t index);
};

}  // namespace pegstorm
