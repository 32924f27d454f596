#pragma once
// Process-wide single instances of the game's plain managers.
//
//   CurrencyMgr& money = Singleton<CurrencyMgr>::Instance();   // created on first use
//
// Instances are never destroyed by the game. Tests that run several worlds in one process call
// SingletonRegistry::DestroyAll() between them: every instance goes, newest first.
// Component singletons (SingletonMonoBehavior) live in framework/singleton_mono_behavior.h.

#include <functional>
#include <memory>
#include <vector>

namespace pegstorm {

// Empty marker base of every plain singleton.
class ISingleton {
 public:
  virtual ~ISingleton() = default;
};

class SingletonRegistry {
 public:
  // Destroys every plain singleton created so far, newest first, and forgets them.
  static void DestroyAll();
  // Runs `reset` from DestroyAll (component singletons and static tables reset this way too).
  static void AddReset(std::function<void()> reset);

 private:
  template <typename T>
  friend class Singleton;
};

template <typename T>
class Singleton : public ISingleton {
 public:
  static T& Instance() {
    if (!_instance) {
      _instance = new T();
      SingletonRegistry::AddReset([] {
        delete _instance;
        _instance = nullptr;
      });
    }
    return *_instance;
  }
  static bool Exists() { return _instance != nullptr; }

 protected:
  Singleton() = default;

 private:
  static inline T* _instance = nullptr;
};

}  // namespace pegstorm
