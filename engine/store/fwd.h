#pragma once
// Forward declarations of the save store (engine/store/store.h).

namespace engine {

class Store;
struct StoreDef;

// The kind of value a key holds. A key has exactly one kind at a time; writing another kind
// replaces it.
enum class StoreType { None = 0, Int = 1, Float = 2, String = 3 };

}  // namespace engine
