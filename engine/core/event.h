#pragma once
// Callbacks with identity: a Delegate is a receiver plus a member function (or a free function),
// and two delegates are equal exactly when both match. This is what lets a receiver remove itself
// with a freshly made delegate, and what makes adding the same one twice a no-op.
//
//   engine::Event<int> clicked;
//   clicked += engine::Delegate<void(int)>::Bind<&Panel::OnClick>(this);
//   clicked -= engine::Delegate<void(int)>::Bind<&Panel::OnClick>(this);
//   clicked.Invoke(3);
//
// Invoke walks the live list by index: a delegate added during the walk is called in the same walk;
// removing one at or before the current position moves the later ones down, so the one that moves
// into the current position is skipped for this call. No allocation when invoking.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

template <typename Signature>
class Delegate;

template <typename R, typename... Args>
class Delegate<R(Args...)> {
 public:
  using Thunk = R (*)(void*, Args...);

  Delegate() = default;

  template <auto Method, typename T>
  static Delegate Bind(T* receiver) {
    return Delegate(const_cast<void*>(static_cast<const void*>(receiver)),
                    [](void* r, Args... a) -> R {
                      return (static_cast<T*>(r)->*Method)(static_cast<Args>(a)...);
                    });
  }
  template <auto Function>
  static Delegate Bind() {
    return Delegate(nullptr,
                    [](void*, Args... a) -> R { return Function(static_cast<Args>(a)...); });
  }
  // Explicit receiver and thunk: for callers that build their own identity.
  static Delegate FromRaw(void* receiver, Thunk thunk) { return Delegate(receiver, thunk); }

  R operator()(Args... a) const { return thunk_(receiver_, static_cast<Args>(a)...); }
  explicit operator bool() const { return thunk_ != nullptr; }
  bool operator==(const Delegate& o) const {
    return receiver_ == o.receiver_ && thunk_ == o.thunk_;
  }
  void* Receiver() const { return receiver_; }

 private:
  Delegate(void* r, Thunk t) : receiver_(r), thunk_(t) {}
  void* receiver_ = nullptr;
  Thunk thunk_ = nullptr;
};

template <typename... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;

  Event& operator+=(Handler h) {
    if (h && std::find(list_.begin(), list_.end(), h) == list_.end()) list_.push_back(h);
    return *this;
  }
  Event& operator-=(Handler h) {
    auto it = std::find(list_.begin(), list_.end(), h);
    if (it != list_.end()) list_.erase(it);
    return *this;
  }
  void Invoke(Args... a) {
    for (std::size_t i = 0; i < list_.size(); ++i) list_[i](a...);
  }
  // Removes every delegate bound to `receiver` (an object going away).
  void RemoveReceiver(const void* receiver) {
    std::erase_if(list_, [&](const Handler& h) { return h.Receiver() == receiver; });
  }
  void Clear() { list_.clear(); }
  std::size_t Count() const { return list_.size(); }
  bool Contains(Handler h) const { return std::find(list_.begin(), list_.end(), h) != list_.end(); }

 private:
  std::vector<Handler> list_;
};

}  // namespace engine
