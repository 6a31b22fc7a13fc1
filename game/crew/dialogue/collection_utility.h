// CollectionUtility: adding to an ordered map whose values are lists.
#pragma once

#include <vector>

#include "game/crew/dialogue/serializable_dictionary.h"

namespace game {

struct CollectionUtility {
    // Appends value to key's list, or adds key with a list holding only value.
    template <class K, class V>
    static void AddItem(SerializableDictionary<K, std::vector<V>>& map, const K& key, V value)
    {
        std::vector<V> items;
        if (map.TryGetValue(key, items)) {
            items.push_back(std::move(value));
            map.set(key, std::move(items));
            return;
        }
        map.Add(key, std::vector<V>{std::move(value)});
    }
};

}
