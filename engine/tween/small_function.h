#pragma once
// SmallFunction<R(Args...), Capacity>: a move-only callable with inline storage and no heap.
//
// Tween callbacks and setters are stored in pooled records; a std::function there would
// allocate for any capture beyond a pointer or two. A SmallFunction keeps the callable in its own
// `Capacity` bytes (48 by default: `this` plus a few values, or a pointer and a 32-byte
// std::function) and refuses at compile time a callable that does not fit, so starting a tween
// never allocates.
//
//   SmallFunction<void()> f = [this, n] { Use(n); };   // fits
//   f();                                               // calling an empty one is a programmer
//   error
//
// Move-only: a moved-from SmallFunction is empty. Trivially copyable callables (the common lambda
// capturing pointers and numbers) are moved by copying bytes and need no destructor call.

#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename Signature, std::size_t Capacity = 48>
class SmallFunction;

template <typename R, typename... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}

  template <typename F, typename D = std::decay_t<F>>
  requires(!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>)
      SmallFunction(F&& f) {  // NOLINT: implicit, so lambdas pass where a callback is expected
    static_assert(sizeof(D) <= Capacity,
                  "SmallFunction: the callable's captures do not fit the inline storage; capture "
                  "less (a pointer to the state instead of the state itself)");
    static_assert(alignof(D) <= alignof(std::max_align_t), "SmallFunction: over-aligned callable");
    static_assert(std::is_nothrow_move_constructible_v<D>,
                  "SmallFunction: the callable must be nothrow-movable");
    ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
    invoke_ = &Invoke<D>;
    if constexpr (!std::is_trivially_copyable_v<D> || !std::is_trivially_destructible_v<D>)
      manage_ = &Manage<D>;
  }

  SmallFunction(SmallFunction&& o) noexcept { MoveFrom(o); }
  SmallFunction& operator=(SmallFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  SmallFunction& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  SmallFunction(const SmallFunction&) = delete;
  SmallFunction& operator=(const SmallFunction&) = delete;
  ~SmallFunction() { Reset(); }

  explicit operator bool() const { return invoke_ != nullptr; }

  R operator()(Args... args) const {
    assert(invoke_ && "calling an empty SmallFunction");
    return invoke_(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
  }

  void Reset() noexcept {
    if (manage_) manage_(Op::Destroy, storage_, nullptr);
    invoke_ = nullptr;
    manage_ = nullptr;
  }

 private:
  enum class Op { Move, Destroy };
  using InvokeFn = R (*)(void*, Args&&...);
  using ManageFn = void (*)(Op, void* self, void* from);

  template <typename D>
  static R Invoke(void* s, Args&&... args) {
    return (*static_cast<D*>(s))(std::forward<Args>(args)...);
  }
  template <typename D>
  static void Manage(Op op, void* self, void* from) {
    if (op == Op::Move) {
      ::new (self) D(std::move(*static_cast<D*>(from)));
      static_cast<D*>(from)->~D();
    } else {
      static_cast<D*>(self)->~D();
    }
  }
  void MoveFrom(SmallFunction& o) noexcept {
    if (o.manage_)
      o.manage_(Op::Move, storage_, o.storage_);
    else if (o.invoke_)
      std::memcpy(storage_, o.storage_, Capacity);
    invoke_ = std::exchange(o.invoke_, nullptr);
    manage_ = std::exchange(o.manage_, nullptr);
  }

  alignas(std::max_align_t) unsigned char storage_[Capacity];
  InvokeFn invoke_ = nullptr;
  ManageFn manage_ = nullptr;
};

}  // namespace engine
