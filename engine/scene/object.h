#pragma once
// Object: the base of scene objects and components. Each carries a typed handle (index plus
// generation) in one process-wide table, so a WeakPtr can tell a destroyed object from a live one
// without owning it.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/handle.h"

namespace engine {

struct ObjectTag;
using ObjectHandle = Handle<ObjectTag>;

namespace detail {
struct TweenLinks;  // the tween module's list of the tweens bound to an object
}

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&);             // a copy is a new object with a new handle
  Object& operator=(const Object&);  // keeps this object's handle

  ObjectHandle GetHandle() const { return handle_; }
  // The live object behind `h`, or nullptr when it was destroyed (or `h` is null).
  static Object* FromHandle(ObjectHandle h);
  // Objects alive now (diagnostics and tests).
  static std::size_t LiveCount();
  // Tweens bound to this object now (made and not yet ended). A copy starts with none.
  int TweenCount() const { return static_cast<int>(tweenCount_); }

 private:
  friend struct detail::TweenLinks;
  ObjectHandle handle_;
  // Kept by the tween module, so ending an object's tweens visits only its own: the first record
  // of the list of its tweens and their number.
  mutable std::uint32_t tweenHead_ = 0xffffffffu;
  mutable std::uint32_t tweenCount_ = 0;
};

// A non-owning reference that turns null when its object is destroyed.
template <typename T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(T* p) : handle_(p ? static_cast<const Object*>(p)->GetHandle() : ObjectHandle{}) {}
  T* Get() const { return static_cast<T*>(Object::FromHandle(handle_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const WeakPtr&) const = default;
  void Reset() { handle_ = {}; }

 private:
  ObjectHandle handle_;
};

}  // namespace engine
