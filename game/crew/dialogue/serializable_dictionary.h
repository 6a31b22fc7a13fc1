// SerializableDictionary: an ordered key-to-value map kept as a plain list of pairs (what asset
// saving stores) with a key-to-position index that is rebuilt on first use after construction or
// loading. Duplicate keys, a missing source map and a too-small target array are invalid
// arguments with fixed messages; reading a missing key is a key-not-found (std::out_of_range).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

template <class K, class V>
struct SerializableKeyValuePair {
    K Key{};
    V Value{};

    void SetValue(V value) { Value = std::move(value); }
};

template <class K, class V>
class SerializableDictionary {
public:
    using Pair = SerializableKeyValuePair<K, V>;
    using KeyValuePair = std::pair<K, V>;

    // The saved form, in entry order. Whoever writes it directly (an asset loader) calls
    // OnAfterDeserialize afterwards so that the key index is rebuilt.
    std::vector<Pair> list;

    SerializableDictionary() = default;

    // Adds each pair of dictionary in its enumeration order (std::map-like maps or another
    // SerializableDictionary).
    template <class Map>
    explicit SerializableDictionary(const Map* dictionary)
    {
        if (!dictionary) throw std::invalid_argument("The passed dictionary is null.");
        for (const auto& entry : *dictionary) {
            if constexpr (requires { entry.first; }) Add(entry.first, entry.second);
            else Add(entry.Key, entry.Value);
        }
    }

    // Indexer read.
    const V& operator[](const K& key) const { return list[positionOf(key)].Value; }

    // Indexer write: a present key keeps its position; a new one is appended.
    void set(const K& key, V value)
    {
        auto& positions = keyPositions();
        if (auto it = positions.find(key); it != positions.end()) {
            list[it->second].SetValue(std::move(value));
            return;
        }
        positions[key] = static_cast<std::uint32_t>(list.size());
        list.push_back(Pair{key, std::move(value)});
    }

    std::vector<K> Keys() const
    {
        std::vector<K> keys;
        keys.reserve(list.size());
        for (const Pair& p : list) keys.push_back(p.Key);
        return keys;
    }

    std::vector<V> Values() const
    {
        std::vector<V> values;
        values.reserve(list.size());
        for (const Pair& p : list) values.push_back(p.Value);
        return values;
    }

    void Add(const K& key, V value)
    {
        auto& positions = keyPositions();
        if (positions.count(key)) throw std::invalid_argument("An element with the same key already exists in the dictionary.");
        positions[key] = static_cast<std::uint32_t>(list.size());
        list.push_back(Pair{key, std::move(value)});
    }

    bool ContainsKey(const K& key) const { return keyPositions().count(key) != 0; }

    bool Remove(const K& key)
    {
        auto& positions = keyPositions();
        auto it = positions.find(key);
        if (it == positions.end()) return false;
        std::uint32_t position = it->second;
        positions.erase(it);
        list.erase(list.begin() + position);
        for (std::size_t i = position; i < list.size(); ++i) positions[list[i].Key] = static_cast<std::uint32_t>(i);
        return true;
    }

    bool TryGetValue(const K& key, V& value) const
    {
        const auto& positions = keyPositions();
        auto it = positions.find(key);
        if (it == positions.end()) {
            value = V{};
            return false;
        }
        value = list[it->second].Value;
        return true;
    }

    int Count() const { return static_cast<int>(list.size()); }
    bool IsReadOnly() const { return false; }

    // The pair-wise forms look at the key only.
    void Add(const KeyValuePair& pair) { Add(pair.first, pair.second); }
    bool Contains(const KeyValuePair& pair) const { return ContainsKey(pair.first); }
    bool Remove(const KeyValuePair& pair) { return Remove(pair.first); }

    void Clear()
    {
        list.clear();
        keyPositions_.emplace();
    }

    // Writes the pairs in entry order from arrayIndex on; fails with "arrayIndex" when they do not
    // fit (a negative index included).
    void CopyTo(std::span<KeyValuePair> array, int arrayIndex) const
    {
        if (arrayIndex < 0 || static_cast<long long>(array.size()) - arrayIndex < static_cast<long long>(list.size()))
            throw std::invalid_argument("arrayIndex");
        for (std::size_t i = 0; i < list.size(); ++i)
            array[static_cast<std::size_t>(arrayIndex) + i] = KeyValuePair(list[i].Key, list[i].Value);
    }

    auto begin() const { return list.begin(); }
    auto end() const { return list.end(); }

    void OnBeforeSerialize() {}
    void OnAfterDeserialize() { keyPositions_.reset(); }

private:
    std::unordered_map<K, std::uint32_t>& keyPositions() const
    {
        if (!keyPositions_) {
            // A saved list may repeat a key: the later position wins.
            keyPositions_.emplace();
            keyPositions_->reserve(list.size());
            for (std::size_t i = 0; i < list.size(); ++i) (*keyPositions_)[list[i].Key] = static_cast<std::uint32_t>(i);
        }
        return *keyPositions_;
    }

    std::size_t positionOf(const K& key) const
    {
        const auto& positions = keyPositions();
        auto it = positions.find(key);
        if (it == positions.end()) throw std::out_of_range("The given key was not present in the dictionary.");
        return it->second;
    }

    mutable std::optional<std::unordered_map<K, std::uint32_t>> keyPositions_;
};

}
