// The ordered map: entry order through add, remove and indexer writes, its fixed error messages,
// the saved list (a repeated key included) and adding to list values.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/crew/dialogue/collection_utility.h"
#include "game/crew/dialogue/serializable_dictionary.h"

namespace game {
namespace {

using Map = SerializableDictionary<std::string, int>;

// Walks the entries by iteration and not through Keys(), so the order is checked without relying
// on that method.
std::vector<std::string> keysInOrder(const Map& map)
{
    std::vector<std::string> keys;
    for (const auto& pair : map) keys.push_back(pair.Key);
    return keys;
}

// Only std::invalid_argument is turned into text; any other exception escapes and fails the test.
// The fallback string matches no expected message, so a call that does not throw is noticed.
template <class F>
std::string invalidArgument(F&& call)
{
    try {
        call();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST(SerializableDictionary, RemovingRenumbersTheEntriesAfterIt)
{
    Map map;
    map.Add("a", 1);
    map.Add("b", 2);
    map.Add("c", 3);
    map.Add("d", 4);
    EXPECT_TRUE(map.Remove("b"));
    EXPECT_FALSE(map.Remove("b"));
    EXPECT_EQ(keysInOrder(map), (std::vector<std::string>{"a", "c", "d"}));
    // Every key still finds its own value: the positions after the removed one moved down.
    EXPECT_EQ(map["c"], 3);
    // "d" moves from position 3 to position 2. An index left unchanged would point past the end of
    // the three remaining entries.
    EXPECT_EQ(map["d"], 4);
    EXPECT_EQ(map.Count(), 3);

    // Removing by pair looks at the key only.
    EXPECT_TRUE(map.Remove(std::pair<std::string, int>("a", 99)));
    EXPECT_EQ(keysInOrder(map), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(map["d"], 4);
    // Contains ignores the value just as removal does: "c" holds 3 but is found with -1.
    EXPECT_TRUE(map.Contains({"c", -1}));
    EXPECT_FALSE(map.ContainsKey("a"));
}

TEST(SerializableDictionary, TheIndexerWritesInPlaceOrAppends)
{
    Map map;
    map.Add("a", 1);
    map.Add("b", 2);
    // Writing to a known key keeps its place, so "a" stays first with its new value; the unknown
    // "z" goes to the end.
    map.set("a", 10);
    map.set("z", 26);
    EXPECT_EQ(keysInOrder(map), (std::vector<std::string>{"a", "b", "z"}));
    EXPECT_EQ(map.Values(), (std::vector<int>{10, 2, 26}));
    EXPECT_EQ(map.Keys(), (std::vector<std::string>{"a", "b", "z"}));

    int value = -1;
    EXPECT_TRUE(map.TryGetValue("z", value));
    EXPECT_EQ(value, 26);
    EXPECT_FALSE(map.TryGetValue("q", value));
    // A miss overwrites the output with a default value, so the 26 from the previous lookup does
    // not linger.
    EXPECT_EQ(value, 0);
    // Reading an absent key throws, unlike std::map, whose indexer would insert an entry.
    EXPECT_THROW(map["q"], std::out_of_range);
    EXPECT_FALSE(map.IsReadOnly());

    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_FALSE(map.ContainsKey("a"));
    map.Add("a", 5);  // the key index was emptied with the list
    EXPECT_EQ(map["a"], 5);
}

TEST(SerializableDictionary, RejectsADuplicateKeyAMissingSourceAndTooLittleRoom)
{
    Map map;
    map.Add("a", 1);
    map.Add("b", 2);
    map.Add("c", 3);
    // Add refuses a key that is already present, where set would overwrite its value.
    EXPECT_EQ(invalidArgument([&] { map.Add("b", 7); }), "An element with the same key already exists in the dictionary.");
    EXPECT_EQ(invalidArgument([&] { map.Add(std::pair<std::string, int>("a", 7)); }),
              "An element with the same key already exists in the dictionary.");
    EXPECT_EQ(map["b"], 2) << "a rejected add changes nothing";
    // The cast gives the null pointer a definite type, which selects the constructor taking a
    // std::map.
    EXPECT_EQ(invalidArgument([] { Map copy(static_cast<const std::map<std::string, int>*>(nullptr)); }),
              "The passed dictionary is null.");

    struct Case {
        std::size_t length;
        int index;
        bool fits;
    };
    // The map has three entries, so the target needs three free places from the index on. Length 5
    // at index 2 leaves exactly three and fits; at index 3 only two are left. Index 6 lies beyond
    // the end, where an unsigned 5 - 6 would wrap to a huge number, and a negative index is
    // refused as well.
    for (const Case& c : {Case{5, 3, false}, Case{5, 2, true}, Case{3, 0, true}, Case{2, 0, false}, Case{5, 6, false}, Case{5, -1, false}}) {
        SCOPED_TRACE(std::to_string(c.length) + " at " + std::to_string(c.index));
        std::vector<std::pair<std::string, int>> array(c.length);
        if (!c.fits) {
            EXPECT_EQ(invalidArgument([&] { map.CopyTo(array, c.index); }), "arrayIndex");
            continue;
        }
        map.CopyTo(array, c.index);
        auto at = static_cast<std::size_t>(c.index);
        EXPECT_EQ(array[at], (std::pair<std::string, int>("a", 1)));
        EXPECT_EQ(array[at + 2], (std::pair<std::string, int>("c", 3)));
    }
}

TEST(SerializableDictionary, ConstructedFromAMapTakesItsPairsInOrder)
{
    std::map<std::string, int> source{{"x", 1}, {"y", 2}};
    Map map(&source);
    EXPECT_EQ(keysInOrder(map), (std::vector<std::string>{"x", "y"}));
    // A dictionary can also be built from another dictionary, again passed by pointer.
    Map copy(&map);
    EXPECT_EQ(copy["y"], 2);
}

TEST(SerializableDictionary, ASavedListIsIndexedAgainAfterLoading)
{
    Map map;
    map.Add("a", 1);
    map.OnBeforeSerialize();
    // What a loader writes: the saved list, here with a repeated key, then the loading hook.
    map.list = {{"a", 1}, {"b", 2}, {"a", 3}};
    map.OnAfterDeserialize();
    // Count gives the length of the list, so the repeated key counts twice although only one of
    // its entries can be reached by lookup.
    EXPECT_EQ(map.Count(), 3);
    EXPECT_EQ(map["a"], 3) << "the later position wins";
    EXPECT_EQ(map["b"], 2);
    // The write follows the index to position 2 and leaves the first "a" at position 0 untouched.
    map.set("a", 30);
    EXPECT_EQ(map.list[2].Value, 30);
    EXPECT_EQ(map.list[0].Value, 1);
}

TEST(CollectionUtility, AddItemAppendsToAKeysListOrStartsOne)
{
    SerializableDictionary<std::string, std::vector<int>> map;
    CollectionUtility::AddItem(map, std::string("odd"), 1);
    CollectionUtility::AddItem(map, std::string("even"), 2);
    CollectionUtility::AddItem(map, std::string("odd"), 3);
    EXPECT_EQ(map["odd"], (std::vector<int>{1, 3}));
    EXPECT_EQ(map["even"], (std::vector<int>{2}));
    // A key keeps the place of its first use: the second item for "odd" joins the existing list
    // and does not move the key behind "even".
    EXPECT_EQ(map.Keys(), (std::vector<std::string>{"odd", "even"}));
}

}
}
