#pragma once
// A map that iterates in insertion order, as the tables' dictionaries do: the board walks its
// floors, slots, launchers and squares in table-row order, and the loader counts line numbers in
// file order. Replacing the value of a present key keeps the key's place.
//
//   OrderedMap<int, std::string> m;
//   m.InsertOrAssign(2, "b"); m.InsertOrAssign(1, "a"); m.InsertOrAssign(2, "B");
//   for (const auto& [key, value] : m) ...   // (2, "B"), (1, "a")
//
// Entries are never erased one by one (tables are filled once); Clear() forgets them all.
// References to values stay valid until the next insertion of a new key or Clear().

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pegstorm {

template <typename K, typename V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The entry at insertion position `i` (i < size()).
  const Entry& at(std::size_t i) const { return entries_.at(i); }

  // nullptr when the key is absent.
  V* Find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool Contains(const K& key) const { return index_.count(key) != 0; }

  // Adds a new key at the end; false (and nothing changed) when the key is already present.
  bool TryAdd(K key, V value) {
    if (index_.count(key)) return false;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
  }
  // Adds a new key at the end, or replaces the value of a present key in its place.
  V& InsertOrAssign(K key, V value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
      V& slot = entries_[it->second].second;
      slot = std::move(value);
      return slot;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
    return entries_.back().second;
  }

  void Clear() {
    entries_.clear();
    index_.clear();
  }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<K, std::size_t> index_;
};

}  // namespace pegstorm
