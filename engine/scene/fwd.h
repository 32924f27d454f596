#pragma once
// Forward declarations of the scene module.

namespace engine {
class Object;
class GameObject;
class Transform;
class Component;
class Behaviour;
class Scene;
struct Prefab;
class ComponentRegistry;
template <typename T>
class WeakPtr;
}  // namespace engine
