// Stored region and sea-state indexes: 0..3 as stored, anything else (or nothing) read as 0, a bad
// value reported once and never written back.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/log.h"
#include "lobby_fixture.h"

namespace game::test {
namespace {

// Checks what keys::readIndex() returns for good, bad and absent values, and how often it logs a
// bad one. Each case opens a FreshStore, sets the value, captures the log around repeated reads
// and then looks at the store again.
TEST(ProgressKeys, IndexesOutsideZeroToThreeReadAsZeroAndAreReportedOnce)
{
    struct Case {
        std::string_view key;
        int stored;  // INT_MIN: absent
        int read;
        bool reported;
    };
    // The cases sit on the edges of the range: 3 is the last index accepted, 4 and -1 are the
    // nearest ones refused.
    const Case cases[] = {
        {keys::Location, INT_MIN, 0, false}, {keys::Location, 3, 3, false},  {keys::Location, 4, 0, true},
        {keys::SeaSick, 2, 2, false},        {keys::SeaSick, -1, 0, true},   {keys::DesktopSeaSick, 0, 0, false},
        {keys::DesktopSeaSick, 1000, 0, true},
    };
    for (const Case& c : cases) {
        FreshStore store;
        if (c.stored != INT_MIN) store->setInt(c.key, c.stored);
        pel::Log::Capture log;
        // Three reads tell one report per value from one per read: a bad value must give 1 line,
        // not 3.
        for (int read = 0; read < 3; ++read) EXPECT_EQ(keys::readIndex(c.key), c.read) << c.key << " " << c.stored;
        EXPECT_EQ(log.lines().size(), c.reported ? 1u : 0u) << c.key << " " << c.stored;
        if (c.reported) {
            EXPECT_TRUE(log.containsPart(std::string(c.key))) << log.lines()[0];
        }
        EXPECT_EQ(store->hasKey(c.key), c.stored != INT_MIN);
        if (c.stored != INT_MIN) {
            EXPECT_EQ(store->getInt(c.key), c.stored);
        }
    }
}

TEST(ProgressKeys, AnotherBadValueIsReportedAgain)
{
    FreshStore store;
    pel::Log::Capture log;
    store->setInt(keys::Location, 7);
    keys::readIndex(keys::Location);
    keys::readIndex(keys::Location);
    // The reads see 7, 7 and 8. The second 7 adds no line, the 8 does, which makes two in all.
    store->setInt(keys::Location, 8);
    keys::readIndex(keys::Location);
    EXPECT_EQ(log.lines().size(), 2u);
}

}
}
