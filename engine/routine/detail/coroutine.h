#pragma once
// The coroutine support library, spelled std:: everywhere. libc++ 14 (the web build's standard
// library) has it only as <experimental/coroutine>, in std::experimental, where clang 14 also
// looks for the traits of a coroutine; the few names the routines use are brought into std there.
// Other standard libraries take <coroutine> as it is.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
