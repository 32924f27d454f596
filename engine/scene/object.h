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

 private:
  ObjectHandle handle_;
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
